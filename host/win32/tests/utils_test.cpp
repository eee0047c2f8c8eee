#include "utils.h"

#include <string>

#include "engine_project.h"
#include "harness.h"

HOST_TEST(ToUtf8ConvertsValidTextAndEmptiesInvalidText) {
    struct Row {
        const char* name;
        const wchar_t* text;
        std::string utf8;
    };
    const Row rows[] = {
        {"none", nullptr, ""},
        {"empty", L"", ""},
        {"ASCII", L"schedule", "schedule"},
        {"Latin letters", L"gr\u00fc\u00dfe",
         "gr\xc3\xbc\xc3\x9f"
         "e"},
        {"CJK", L"\u65e5\u672c", "\xe6\x97\xa5\xe6\x9c\xac"},
        {"surrogate pair", L"\xd83d\xde42", "\xf0\x9f\x99\x82"},
        {"unpaired high surrogate", L"x\xd800y", ""},
        {"unpaired low surrogate", L"\xdc00", ""},
        {"high surrogate at the end", L"ab\xd83d", ""},
    };
    for (const Row& row : rows) {
        const harness::Case scope(row.name);
        HOST_CHECK_EQ(ToUtf8(row.text), row.utf8);
    }
}

HOST_TEST(EngineProjectPathsUseBackslashes) {
    const EngineProject project = EngineProject::FromDataFolder(L"data");
    HOST_CHECK_EQ(project.assetsPath, std::wstring(L"data\\assets"));
    HOST_CHECK_EQ(project.icuDataPath, std::wstring(L"data\\icudtl.dat"));
    HOST_CHECK_EQ(project.appLibraryPath, std::wstring(L"data\\app.so"));
    HOST_CHECK_EQ(project.entryPoint, std::string());
}
