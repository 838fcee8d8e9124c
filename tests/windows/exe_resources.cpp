// Prints what Windows itself reads from an executable's resources, one
// "key: value" line each, in UTF-8, for packaging/windows/wine-checks.sh:
//   version: A.B.C.D             the fixed file version
//   LANG NAME: VALUE             each version string of each language (LANG as 0409)
//   icons: N                     the icon groups, counted as the shell counts them
//   icon sizes: 16 32 ...        the images of the first icon group
//   dpiAware: / dpiAwareness:    the manifest's settings, as its activation context has them
//   supportedOS: {GUID}          each system the manifest names
//   assembly: IDENTITY           each assembly of that activation context (its own, then the
//                                ones it depends on, such as the common controls)
// Usage: exe_resources FILE.exe; exits 1 when the file or its manifest cannot be read.
#include <windows.h>
#include <shellapi.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Put(const std::wstring& line) {
    const std::wstring text = line + L"\n";
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), bytes.data(), n, nullptr, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

std::wstring Hex4(unsigned value) {
    wchar_t buffer[8];
    swprintf(buffer, 8, L"%04X", value & 0xFFFF);
    return buffer;
}

BOOL CALLBACK AddLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR languages) {
    reinterpret_cast<std::vector<WORD>*>(languages)->push_back(language);
    return TRUE;
}

// An executable may hold one version resource for each language (an NSIS
// installer does), each with the string blocks it has: all of them are read.
void PutVersion(const wchar_t* file) {
    const HMODULE module = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return;
    std::vector<WORD> languages;
    EnumResourceLanguagesW(module, MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1), AddLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    const wchar_t* names[] = {L"CompanyName", L"FileDescription", L"FileVersion", L"LegalCopyright",
                              L"OriginalFilename", L"ProductName", L"ProductVersion"};
    bool fixedShown = false;
    for (WORD language : languages) {
        const HRSRC found = FindResourceExW(module, MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1), language);
        const void* bits = found ? LockResource(LoadResource(module, found)) : nullptr;
        if (!bits) continue;
        // VerQueryValue wants a copy it may write to, with room for its own use.
        std::vector<unsigned char> data(SizeofResource(module, found) * 2 + 64);
        std::memcpy(data.data(), bits, SizeofResource(module, found));
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        if (!fixedShown && VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
            Put(L"version: " + std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
                std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." +
                std::to_wstring(HIWORD(fixed->dwFileVersionLS)) + L"." + std::to_wstring(LOWORD(fixed->dwFileVersionLS)));
            fixedShown = true;
        }
        struct Translation { WORD Language, CodePage; };
        Translation* translations = nullptr;
        if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                            &length))
            continue;
        for (UINT i = 0; i < length / sizeof(Translation); ++i) {
            const std::wstring block = Hex4(translations[i].Language) + Hex4(translations[i].CodePage);
            for (const wchar_t* name : names) {
                wchar_t* value = nullptr;
                UINT chars = 0;
                const std::wstring path = L"\\StringFileInfo\\" + block + L"\\" + name;
                if (VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &chars) && chars > 0)
                    Put(Hex4(translations[i].Language) + L" " + name + L": " + value);
            }
        }
    }
    FreeLibrary(module);
}

// An icon group as it is stored: a header, then one entry for each image.
#pragma pack(push, 2)
struct GroupEntry {
    BYTE Width, Height, Colours, Reserved;
    WORD Planes, Bits;
    DWORD Bytes;
    WORD Id;
};
struct GroupHeader {
    WORD Reserved, Type, Count;
    GroupEntry Entries[1];
};
#pragma pack(pop)

BOOL CALLBACK FirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
    *reinterpret_cast<LPWSTR*>(found) = IS_INTRESOURCE(name) ? name : _wcsdup(name);
    return FALSE;
}

void PutIcons(const wchar_t* file) {
    Put(L"icons: " + std::to_wstring(ExtractIconExW(file, -1, nullptr, nullptr, 0)));
    const HMODULE module = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return;
    LPWSTR name = nullptr;
    EnumResourceNamesW(module, MAKEINTRESOURCEW(14), FirstName, reinterpret_cast<LONG_PTR>(&name));
    HRSRC found = name ? FindResourceW(module, name, MAKEINTRESOURCEW(14)) : nullptr;
    const auto* group = found ? static_cast<const GroupHeader*>(LockResource(LoadResource(module, found))) : nullptr;
    if (group) {
        std::wstring sizes;
        for (WORD i = 0; i < group->Count; ++i) {
            const int width = group->Entries[i].Width == 0 ? 256 : group->Entries[i].Width;
            // Each image must be there too, and be one Windows can make an icon of.
            const HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(group->Entries[i].Id), MAKEINTRESOURCEW(3));
            void* bits = image ? LockResource(LoadResource(module, image)) : nullptr;
            const HICON icon = bits ? CreateIconFromResourceEx(static_cast<PBYTE>(bits), SizeofResource(module, image),
                                                               TRUE, 0x00030000, width, width, 0)
                                    : nullptr;
            sizes += (sizes.empty() ? L"" : L" ") + std::to_wstring(width) + (icon ? L"" : L"(unreadable)");
            if (icon) DestroyIcon(icon);
        }
        Put(L"icon sizes: " + sizes);
    }
    FreeLibrary(module);
}

// The compatibility list as Windows 10 and Wine lay it out: each element also
// carries a maximum version tested, which the mingw headers' older layout lacks.
struct CompatibilityElement {
    GUID Id;
    ACTCTX_COMPATIBILITY_ELEMENT_TYPE Type;
    ULONGLONG MaxVersionTested;
};
struct CompatibilityList {
    DWORD ElementCount;
    CompatibilityElement Elements[1];
};

bool PutManifest(const wchar_t* file) {
    ACTCTXW request = {};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = file;
    request.lpResourceName = MAKEINTRESOURCEW(1);
    const HANDLE context = CreateActCtxW(&request);
    if (context == INVALID_HANDLE_VALUE) return false;
    const struct {
        const wchar_t* Space;
        const wchar_t* Name;
    } settings[] = {{L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"},
                    {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"}};
    for (const auto& setting : settings) {
        wchar_t value[256] = {};
        SIZE_T written = 0;
        if (QueryActCtxSettingsW(0, context, setting.Space, setting.Name, value, 256, &written))
            Put(std::wstring(setting.Name) + L": " + value);
    }
    SIZE_T needed = 0;
    std::vector<unsigned char> compatibility(4096);
    if (QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, compatibility.data(),
                     compatibility.size(), &needed)) {
        const auto* info = reinterpret_cast<const CompatibilityList*>(compatibility.data());
        const SIZE_T room = (needed - offsetof(CompatibilityList, Elements)) / sizeof(CompatibilityElement);
        for (DWORD i = 0; i < info->ElementCount && i < room; ++i) {
            if (info->Elements[i].Type != ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS) continue;
            wchar_t guid[64] = {};
            StringFromGUID2(info->Elements[i].Id, guid, 64);
            Put(std::wstring(L"supportedOS: ") + guid);
        }
    }
    for (DWORD index = 1;; ++index) {
        needed = 0;
        QueryActCtxW(0, context, &index, AssemblyDetailedInformationInActivationContext, nullptr, 0, &needed);
        if (needed == 0) break;
        std::vector<unsigned char> detail(needed);
        if (!QueryActCtxW(0, context, &index, AssemblyDetailedInformationInActivationContext, detail.data(),
                          detail.size(), &needed))
            break;
        const auto* assembly = reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(detail.data());
        if (assembly->lpAssemblyEncodedAssemblyIdentity)
            Put(std::wstring(L"assembly: ") + assembly->lpAssemblyEncodedAssemblyIdentity);
    }
    ReleaseActCtx(context);
    return true;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: exe_resources FILE.exe\n", stderr);
        return 2;
    }
    if (GetFileAttributesW(argv[1]) == INVALID_FILE_ATTRIBUTES) {
        std::fputs("exe_resources: no such file\n", stderr);
        return 1;
    }
    PutVersion(argv[1]);
    PutIcons(argv[1]);
    if (!PutManifest(argv[1])) {
        std::fputs("exe_resources: no manifest that Windows can read\n", stderr);
        return 1;
    }
    return 0;
}
