// Reads the resources of vantrel.exe back the way Windows and the application code read them.

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "harness.h"
#include "resources/resource.h"

namespace {

std::wstring HostProgram() {
    return harness::ProgramFolder() + L"\\vantrel.exe";
}

std::wstring QueryText(const std::vector<char>& block, const std::wstring& path) {
    void* value = nullptr;
    UINT length = 0;
    // A value of length zero is reported like an absent one, so an empty string in the resource
    // also fails its comparison. The returned pointer leads into the block, hence the copy below.
    if (::VerQueryValueW(block.data(), path.c_str(), &value, &length) == FALSE || length == 0) {
        return L"(missing)";
    }
    return std::wstring(static_cast<const wchar_t*>(value));
}

// The executable loaded as data, for its resources only.
class ResourceModule {
public:
    // Loaded this way the executable is mapped for reading: none of its code runs and its imports
    // are not resolved. A failed load leaves a null module, which the tests check through Get
    // before they ask for bytes.
    ResourceModule()
        : _module(::LoadLibraryExW(HostProgram().c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~ResourceModule() {
        if (_module != nullptr) {
            ::FreeLibrary(_module);
        }
    }
    // The object owns the module handle, and a copy would free it a second time.
    ResourceModule(const ResourceModule&) = delete;
    ResourceModule& operator=(const ResourceModule&) = delete;
    ResourceModule(ResourceModule&&) = delete;
    ResourceModule& operator=(ResourceModule&&) = delete;

    HMODULE Get() const { return _module; }

    // The bytes of a resource in U.S. English, empty if there is none.
    std::string Bytes(const wchar_t* type, const wchar_t* name) const {
        // The language is part of the request, so a resource stored under a different language is
        // not found.
        HRSRC found =
            ::FindResourceExW(_module, type, name, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
        if (found == nullptr) {
            return {};
        }
        // The locked pointer leads into the mapped module and needs no unlocking. The bytes are
        // copied with an explicit size, because binary resources contain zeros and the result may
        // outlive the module.
        const auto* data = static_cast<const char*>(::LockResource(::LoadResource(_module, found)));
        return std::string(data, ::SizeofResource(_module, found));
    }

private:
    HMODULE _module;
};

} // namespace

HOST_TEST(VersionInformationReadsBack) {
    const std::wstring program = HostProgram();
    DWORD ignored = 0;
    // The size is zero when the file has no version information, and the test stops there.
    const DWORD size = ::GetFileVersionInfoSizeW(program.c_str(), &ignored);
    HOST_REQUIRE(size > 0);
    std::vector<char> block(size);
    HOST_REQUIRE(::GetFileVersionInfoW(program.c_str(), 0, size, block.data()) != FALSE);

    // Each query points value into block instead of copying, so the block must stay alive and
    // unchanged while the results are in use.
    void* value = nullptr;
    UINT length = 0;
    HOST_REQUIRE(::VerQueryValueW(block.data(), L"\\", &value, &length) != FALSE);
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    HOST_CHECK_EQ(fixed->dwFileVersionMS, DWORD{0x00010000});
    HOST_CHECK_EQ(fixed->dwFileVersionLS, DWORD{0x00010000});
    HOST_CHECK_EQ(fixed->dwProductVersionMS, DWORD{0x00010000});
    HOST_CHECK_EQ(fixed->dwProductVersionLS, DWORD{0x00010000});
    HOST_CHECK_EQ(fixed->dwFileFlagsMask, DWORD{0x3f});
    HOST_CHECK_EQ(fixed->dwFileFlags, DWORD{0});
    HOST_CHECK_EQ(fixed->dwFileOS, DWORD{0x4});
    HOST_CHECK_EQ(fixed->dwFileType, DWORD{1});
    HOST_CHECK_EQ(fixed->dwFileSubtype, DWORD{0});

    // One translation, and the string block it names.
    HOST_REQUIRE(::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length) !=
                 FALSE);
    // A translation is a language and a code page, one WORD each, so four bytes mean exactly one
    // entry. Written in hex one after the other, 0409 and 04e4 form the block name 040904e4 used
    // in the paths below.
    HOST_REQUIRE(length == 2 * sizeof(WORD));
    const auto* translation = static_cast<const WORD*>(value);
    HOST_CHECK_EQ(translation[0], WORD{0x0409});
    HOST_CHECK_EQ(translation[1], WORD{0x04e4});

    struct Row {
        const wchar_t* key;
        const wchar_t* expected;
    };
    const Row rows[] = {
        {L"CompanyName", L"Brellix"},
        {L"FileDescription", L"vantrel"},
        {L"FileVersion", L"1.0.1"},
        {L"InternalName", L"vantrel"},
        {L"LegalCopyright", L"Copyright (C) 2025 Brellix. All rights reserved."},
        {L"OriginalFilename", L"vantrel.exe"},
        {L"ProductName", L"vantrel"},
        {L"ProductVersion", L"1.0.1"},
    };
    for (const Row& row : rows) {
        const harness::Case scope(harness::Text(row.key));
        HOST_CHECK_EQ(QueryText(block, std::wstring(L"\\StringFileInfo\\040904e4\\") + row.key),
                      std::wstring(row.expected));
    }
}

HOST_TEST(IconIsOne256PixelPngImage) {
    const ResourceModule module;
    HOST_REQUIRE(module.Get() != nullptr);

    const std::string group = module.Bytes(RT_GROUP_ICON, MAKEINTRESOURCEW(IDI_APP_ICON));
    // Six bytes of header plus one entry of 14 bytes; a second image would make it 34.
    HOST_REQUIRE(group.size() == 20);
    WORD header[3];
    std::memcpy(header, group.data(), sizeof(header));
    HOST_CHECK_EQ(header[1], WORD{1}); // icons
    HOST_CHECK_EQ(header[2], WORD{1}); // one image
    // The entry follows the header directly: width at 0, height at 1, bit depth at 6, byte count
    // at 8 and image number at 12. The wider fields are copied out with memcpy since they need not
    // be aligned.
    const auto* entry = reinterpret_cast<const unsigned char*>(group.data() + 6);
    HOST_CHECK_EQ(int{entry[0]}, 0); // 0 stands for 256
    HOST_CHECK_EQ(int{entry[1]}, 0);
    WORD bits = 0;
    DWORD bytes = 0;
    WORD image = 0;
    std::memcpy(&bits, entry + 6, sizeof(bits));
    std::memcpy(&bytes, entry + 8, sizeof(bytes));
    std::memcpy(&image, entry + 12, sizeof(image));
    HOST_CHECK_EQ(bits, WORD{32});
    HOST_CHECK_EQ(image, WORD{1});

    // The number checked just above names this resource, and the byte count in the directory has
    // to agree with its real size.
    const std::string png = module.Bytes(RT_ICON, MAKEINTRESOURCEW(1));
    HOST_CHECK_EQ(png.size(), std::size_t{bytes});
    HOST_CHECK_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n"));

    // Windows decodes it as a 256 x 256 icon.
    auto* icon = static_cast<HICON>(
        ::LoadImageW(module.Get(), MAKEINTRESOURCEW(IDI_APP_ICON), IMAGE_ICON, 256, 256, 0));
    HOST_REQUIRE(icon != nullptr);
    ICONINFO info{};
    // GetIconInfo makes two new bitmaps that belong to the caller, so both are deleted below along
    // with the icon.
    HOST_REQUIRE(::GetIconInfo(icon, &info) != FALSE);
    BITMAP bitmap{};
    ::GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
    HOST_CHECK_EQ(bitmap.bmWidth, LONG{256});
    HOST_CHECK_EQ(bitmap.bmHeight, LONG{256});
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyIcon(icon);
}

HOST_TEST(ManifestAsksForPerMonitorAwarenessAndNoElevation) {
    const ResourceModule module;
    HOST_REQUIRE(module.Get() != nullptr);
    // Number 1 is where Windows looks for the manifest of an executable when it starts the
    // process.
    const std::string manifest = module.Bytes(RT_MANIFEST, MAKEINTRESOURCEW(1));
    HOST_REQUIRE(!manifest.empty());
    const char* fragments[] = {
        R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)",
        ">PerMonitorV2</dpiAwareness>",
        R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)",
    };
    // The fragments are matched as plain text, so the order of attributes and the spacing count as
    // well.
    for (const char* fragment : fragments) {
        const harness::Case scope(fragment);
        HOST_CHECK(manifest.find(fragment) != std::string::npos);
    }
    HOST_CHECK_FALSE(module.Bytes(RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO)).empty());
}
