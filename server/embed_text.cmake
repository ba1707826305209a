# embed_text.cmake: writes INPUT into OUTPUT as a C++ string literal named NAME, in raw pieces.
file(READ ${INPUT} text)
set(out "")
string(LENGTH "${text}" length)
set(at 0)
# Raw literals of up to 8000 bytes each, joined: compilers cap one literal's length.
while(at LESS length)
  string(SUBSTRING "${text}" ${at} 8000 piece)
  string(APPEND out "R\"yubisaki(${piece})yubisaki\"\n")
  math(EXPR at "${at} + 8000")
endwhile()
file(WRITE ${OUTPUT} "constexpr const char* ${NAME} =\n${out};\n")
