# manual.cmake: the manual page from its template and the OPTIONS that yubisaki_manual_options wrote.
#   cmake -DIN=yubisaki.6.in -DOPTIONS=options.roff -DVERSION=X.Y.Z -DOUT=yubisaki.6 -P manual.cmake
file(READ ${IN} page)
file(READ ${OPTIONS} options)
string(STRIP "${options}" options)
string(REPLACE "@MANUAL_OPTIONS@" "${options}" page "${page}")
string(REPLACE "@PROJECT_VERSION@" "${VERSION}" page "${page}")
file(WRITE ${OUT} "${page}")
