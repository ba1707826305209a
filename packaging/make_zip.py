#!/usr/bin/env python3
"""make_zip.py: a zip whose bytes depend only on the files in it.

    make_zip.py OUT.zip FOLDER        every file under FOLDER, under FOLDER's own name

Entries are sorted, dated SOURCE_DATE_EPOCH (or 1980-01-01), with fixed modes
and no owners, so two builds of one commit give the same zip.
"""
import os
import pathlib
import sys
import time
import zipfile


def entry_date():
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "315532800"))
    # Zip dates have no time zone and start in 1980.
    return time.gmtime(max(epoch, 315532800))[:6]


def main():
    out, folder = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    date = entry_date()
    files = sorted(path for path in folder.rglob("*") if path.is_file())
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for path in files:
            name = (pathlib.PurePosixPath(folder.name) / path.relative_to(folder).as_posix()).as_posix()
            info = zipfile.ZipInfo(name, date_time=date)
            info.compress_type = zipfile.ZIP_DEFLATED
            executable = os.access(path, os.X_OK) or path.suffix == ".exe"
            info.external_attr = (0o100755 if executable else 0o100644) << 16
            info.create_system = 3  # Unix, so the modes above are read
            # Names are UTF-8 (flag bit 11), as Windows' and unzip's readers expect.
            info.flag_bits |= 0x800
            archive.writestr(info, path.read_bytes())


if __name__ == "__main__":
    main()
