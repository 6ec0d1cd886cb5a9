#include "WardenList.h"

#include "Trace.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string Trimmed(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

bool IsNameByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

} // namespace

WardenEntry MakeWardenEntry(const std::string& strLine, int nIndex, const std::vector<WardenEntry>& earlier)
{
    WardenEntry entry;
    entry.nIndex = nIndex;
    std::string strNoAmp;
    for (char c : strLine)
        if (c != '&')
            strNoAmp += c;
    entry.strProcName = Trimmed(strNoAmp);

    std::vector<std::string> words;
    for (size_t i = 0; i < entry.strProcName.size();) {
        while (i < entry.strProcName.size() && IsBlank(entry.strProcName[i]))
            ++i;
        size_t j = i;
        while (j < entry.strProcName.size() && !IsBlank(entry.strProcName[j]))
            ++j;
        if (j > i)
            words.push_back(entry.strProcName.substr(i, j - i));
        i = j;
    }
    if (words.empty()) // a line of "&" only
        words.push_back("");
    const std::string& strProg = words.front();
    entry.bPlainName = !strProg.empty() && strProg != "." && strProg != ".." &&
                       strProg.find('/') == std::string::npos;
    entry.argv.push_back("./" + strProg);
    entry.argv.insert(entry.argv.end(), words.begin() + 1, words.end());

    std::string strName;
    for (const std::string& w : words) {
        if (!strName.empty())
            strName += '_';
        for (unsigned char c : w)
            strName += IsNameByte(c) ? static_cast<char>(c) : '_';
    }
    if (strName.size() > 64)
        strName.resize(64);
    for (const WardenEntry& e : earlier)
        if (e.strFileName == strName)
            strName += "." + std::to_string(nIndex);
    entry.strFileName = strName;
    return entry;
}

bool ReadWardenList(const std::string& strPath, std::vector<WardenEntry>& entries)
{
    Trace2(0, __FILE__, __LINE__, "获得进程列表文件[%s]\n", strPath.c_str());
    FILE* fp = fopen(strPath.c_str(), "r");
    if (fp == nullptr) {
        Trace2(0, __FILE__, __LINE__, "打开配置文件[%s]错误!\n", strPath.c_str());
        return false;
    }
    char* pLine = nullptr;
    size_t nCap = 0;
    ssize_t nRead;
    while ((nRead = getline(&pLine, &nCap, fp)) >= 0) {
        const std::string strRaw(pLine, static_cast<size_t>(nRead));
        // The entry as the file holds it, without its line end: the log line
        // closes its brackets before its own line end.
        size_t nEnd = strRaw.size();
        if (nEnd > 0 && strRaw[nEnd - 1] == '\n')
            --nEnd;
        if (nEnd > 0 && strRaw[nEnd - 1] == '\r')
            --nEnd;
        Trace2(0, __FILE__, __LINE__, "进程名称[%s]\n", strRaw.substr(0, nEnd).c_str());
        const std::string strLine = Trimmed(strRaw);
        if (strLine.empty())
            continue;
        // A line past the limit is left out whole: a cut one could start a
        // different program.
        if (static_cast<int>(strLine.size()) > kWardenLineMax) {
            Trace2(0, __FILE__, __LINE__, "进程行长度超过[%d],不启动\n", kWardenLineMax);
            continue;
        }
        if (static_cast<int>(entries.size()) >= kWardenEntryMax) {
            Trace2(0, __FILE__, __LINE__, "进程数量超过[%d],不启动[%s]\n", kWardenEntryMax, strLine.c_str());
            continue;
        }
        entries.push_back(MakeWardenEntry(strLine, static_cast<int>(entries.size()), entries));
    }
    free(pLine);
    fclose(fp);
    Trace2(0, __FILE__, __LINE__, "主进程数量[%d]\n", static_cast<int>(entries.size()));
    return true;
}
