// Padfile: writes a test file of 8,000 numbered lines to the path given on
// the command line and ends.
//
// Each line is 24 bytes: "垃圾11111", the line's number as six digits and
// "垃圾2222\n" (GBK), so the file holds 192,000 bytes. The missing
// directories of the path are made first (CFile::Open). Standard output gets
// at most one message, without a line end: "创建文件失败" when the file
// cannot be made, "写文件失败" when a line cannot be written whole (the
// lines before it stay); both end with 1. Without a path a usage line goes
// to standard error and Padfile ends with 2, writing nothing.
#include "CFile.h"
#include "cstring.h"

#include <cstdio>
#include <fcntl.h>

namespace {

const int kLineCount = 8000;

int WriteLines(CFile& file)
{
    for (int i = 0; i < kLineCount; ++i) {
        CString strNumber;
        strNumber.Format("%06d", i);
        CString strLine = CString("垃圾11111") + strNumber + "垃圾2222\n";
        // CFile::Write goes on after a short write and fails when the rest
        // cannot be written: a line lands whole or the run fails.
        if (!file.Write(static_cast<const char*>(strLine), strLine.GetLength()))
            return 0;
    }
    return -1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }

    CFile file;
    if (!file.Open(argv[1], O_RDWR | O_CREAT | O_TRUNC, 0666)) {
        printf("创建文件失败");
        return 1;
    }
    if (!WriteLines(file)) {
        printf("写文件失败");
        file.Close();
        return 1;
    }
    file.Close();
    return 0;
}
