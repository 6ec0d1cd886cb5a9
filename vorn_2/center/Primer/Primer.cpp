// Primer: loads srd.ini into the second tree's shared configuration memory
// ("Primer -i0", or any argument of three or more characters), or shows what
// that memory holds (no argument, or one of at most two characters).
#include "SrdLoad.h"

#include "cstring.h"

#include <cstdlib>
#include <cstring>

namespace {

// $CONFIG_PATH2 joined with "srd.ini" as a path; the current directory when
// the variable is unset or empty.
CString SrdIniPath()
{
    const char* pDir = getenv("CONFIG_PATH2");
    if (pDir == nullptr || *pDir == '\0')
        return CString("srd.ini");
    CString strPath(pDir);
    if (strPath.Right(1) != "/")
        strPath += "/";
    return strPath + "srd.ini";
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2 || strlen(argv[1]) <= 2)
        return ShowData();
    int nLevel = strncmp(argv[1], "-i", 2) == 0 ? argv[1][2] - '0' : 0;
    return LoadSrd(SrdIniPath(), nLevel);
}
