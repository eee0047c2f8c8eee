// The installer under Wine, as a user meets it: scripts/test-win64.sh installs an older version
// silently, then this one over it, and runs the tests whose names start with "Installed"; then it
// uninstalls silently and runs those that start with "Uninstalled".

#include <windows.h>

#include <objbase.h>
#include <propidl.h>
#include <propsys.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "e2e_support.h"
#include "harness.h"

namespace {

constexpr const wchar_t* uninstallKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vantrel";

// System.AppUserModel.ID.
constexpr PROPERTYKEY appUserModelIdKey{
    {0x9F4C2855, 0x9F79, 0x4B39, {0xA8, 0xD0, 0xE1, 0xD4, 0x2D, 0xE1, 0xD5, 0xF3}}, 5};

std::wstring InstallFolder() {
    return e2e::KnownFolder(FOLDERID_LocalAppData) + L"\\Programs\\Vantrel";
}

std::wstring Shortcut() {
    return e2e::KnownFolder(FOLDERID_Programs) + L"\\Vantrel.lnk";
}

bool Exists(const std::wstring& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

// A text of the uninstall entry; "(missing)" when there is none.
std::wstring UninstallText(const wchar_t* name) {
    wchar_t value[1024] = {};
    DWORD size = sizeof value;
    if (::RegGetValueW(HKEY_CURRENT_USER, uninstallKey, name, RRF_RT_REG_SZ, nullptr, value,
                       &size) != ERROR_SUCCESS) {
        return L"(missing)";
    }
    return value;
}

std::optional<DWORD> UninstallNumber(const wchar_t* name) {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (::RegGetValueW(HKEY_CURRENT_USER, uninstallKey, name, RRF_RT_REG_DWORD, nullptr, &value,
                       &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

// What a shortcut file points at, and the application user model ID it carries.
struct ShortcutFile {
    std::wstring target;
    std::wstring appId;
};

std::optional<ShortcutFile> ReadShortcut(const std::wstring& path) {
    IShellLinkW* link = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link)))) {
        return std::nullopt;
    }
    std::optional<ShortcutFile> read;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        if (SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
            ShortcutFile shortcut;
            wchar_t target[MAX_PATH] = {};
            if (SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH))) {
                shortcut.target = target;
            }
            IPropertyStore* properties = nullptr;
            if (SUCCEEDED(link->QueryInterface(IID_IPropertyStore,
                                               reinterpret_cast<void**>(&properties)))) {
                PROPVARIANT value;
                ::PropVariantInit(&value);
                if (SUCCEEDED(properties->GetValue(appUserModelIdKey, &value)) &&
                    value.vt == VT_LPWSTR && value.pwszVal != nullptr) {
                    shortcut.appId = value.pwszVal;
                }
                ::PropVariantClear(&value);
                properties->Release();
            }
            read = shortcut;
        }
        file->Release();
    }
    link->Release();
    return read;
}

// Whether shortcut files keep the properties given to them. Wine's keep none (it takes them and
// writes only the target, the icon and the texts), so there the shortcut's ID cannot be read back.
bool ShortcutsKeepProperties() {
    const std::wstring probe = e2e::TemporaryFolder() + L"\\probe.lnk";
    IShellLinkW* link = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link)))) {
        return false;
    }
    link->SetPath(L"C:\\windows\\notepad.exe");
    IPropertyStore* properties = nullptr;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(
            link->QueryInterface(IID_IPropertyStore, reinterpret_cast<void**>(&properties)))) {
        PROPVARIANT value;
        ::PropVariantInit(&value);
        value.vt = VT_LPWSTR;
        value.pwszVal = const_cast<wchar_t*>(L"Probe.Shortcut");
        properties->SetValue(appUserModelIdKey, value);
        properties->Commit();
        properties->Release();
    }
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        file->Save(probe.c_str(), TRUE);
        file->Release();
    }
    link->Release();
    const std::optional<ShortcutFile> read = ReadShortcut(probe);
    return read.has_value() && read->appId == L"Probe.Shortcut";
}

class Com final {
public:
    Com() { ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~Com() { ::CoUninitialize(); }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    Com(Com&&) = delete;
    Com& operator=(Com&&) = delete;
};

} // namespace

HOST_TEST(InstalledShortcutStartsTheProgramUnderItsAppId) {
    const Com com;
    const std::optional<ShortcutFile> shortcut = ReadShortcut(Shortcut());
    HOST_REQUIRE(shortcut.has_value());
    HOST_CHECK_EQ(shortcut->target, InstallFolder() + L"\\vantrel.exe");
    if (ShortcutsKeepProperties()) {
        HOST_CHECK_EQ(shortcut->appId, std::wstring(L"" VANTREL_APP_USER_MODEL_ID));
    } else {
        std::printf("  (not checked: shortcuts here keep no application user model ID)\n");
    }

    // A schedule saved before, which the uninstaller must keep.
    e2e::WriteSchedules(e2e::ReadFixture(L"VANTREL_E2E_SCHEDULES_FIXTURE"));
    const std::wstring folder = std::filesystem::path(shortcut->target).parent_path().wstring();
    e2e::Program program(folder);
    HOST_REQUIRE(program.Started());
    const HWND window = program.WaitForWindow();
    HOST_REQUIRE(window != nullptr);
    // The page drawn, with the saved schedule.
    HOST_CHECK(e2e::WaitUntil([&] { return e2e::CaptureClient(window).Colours() >= 8; }));
    e2e::RequestClose(window);
    HOST_CHECK_EQ(program.WaitForExit(), DWORD{0});
    HOST_CHECK_EQ(program.Errors(), std::string());
}

HOST_TEST(InstalledUninstallEntryNamesTheProgram) {
    HOST_CHECK_EQ(UninstallText(L"DisplayName"), std::wstring(L"Vantrel"));
    HOST_CHECK_EQ(UninstallText(L"DisplayVersion"), std::wstring(L"" VANTREL_VERSION));
    HOST_CHECK_EQ(UninstallText(L"Publisher"), std::wstring(L"" VANTREL_ORGANIZATION));
    HOST_CHECK_EQ(UninstallText(L"DisplayIcon"), InstallFolder() + L"\\vantrel.exe,0");
    HOST_CHECK_EQ(UninstallText(L"UninstallString"),
                  L"\"" + InstallFolder() + L"\\uninstall.exe\"");
    HOST_CHECK(Exists(InstallFolder() + L"\\uninstall.exe"));
    // In kilobytes: the program's folder is some megabytes.
    const std::optional<DWORD> size = UninstallNumber(L"EstimatedSize");
    HOST_REQUIRE(size.has_value());
    HOST_CHECK(*size > 1000 && *size < 1000000);
}

HOST_TEST(InstalledOverTheOlderVersionInItsPlace) {
    // The older version had a file that this one does not: its own uninstaller removed it.
    HOST_CHECK(Exists(InstallFolder() + L"\\vantrel.exe"));
    HOST_CHECK_FALSE(Exists(InstallFolder() + L"\\obsolete.txt"));
    HOST_CHECK(Exists(InstallFolder() + L"\\THIRD-PARTY-NOTICES.txt"));
}

HOST_TEST(UninstalledLeavesOnlyTheSchedules) {
    HOST_CHECK_FALSE(Exists(InstallFolder()));
    HOST_CHECK_FALSE(Exists(Shortcut()));
    HOST_CHECK_EQ(UninstallText(L"DisplayName"), std::wstring(L"(missing)"));
    HOST_CHECK_EQ(e2e::ReadFile(e2e::SchedulesFile()),
                  e2e::ReadFixture(L"VANTREL_E2E_SCHEDULES_FIXTURE"));
}

int harness::LaunchHost(bool /*underDebugger*/) {
    // Only the host's own tests start a helper process.
    return 2;
}
