#pragma once

#include <cstdint>

// What a loadable module tells its host about itself, through C entry points:
//   extern "C" const PackageInfoTable *GetPackageInfoTable();
//   extern "C" const VersionRecord *GetVersionRecord();
//   extern "C" void Initialize();  extern "C" void Finalize();
// The host calls Initialize after loading the module and Finalize before unloading it.
extern "C" {

struct PackageInfoTable
{
    const char *name;             // "Pkg_Ctb44300"
    const char *description;      // what the package offers, in Portuguese
    const char *const *units;     // the units the package contains, null-terminated
    const char *const *requires_; // the packages it needs, null-terminated
};

struct VersionRecord
{
    uint16_t languageId;     // 0x0416, Portuguese (Brazil)
    uint16_t codePage;       // 1252
    const char *translation; // "041604E4"
    uint16_t fileVersion[4]; // 5, 9, 12, 0
    uint16_t productVersion[4];
    // Named entries, UTF-8.
    const char *fileVersionText;    // "5.09.012"
    const char *productVersionText; // "5.09.012"
    const char *companyName;
    const char *fileDescription;
    const char *internalName;
    const char *legalCopyright;
    const char *originalFilename;
    const char *productName;
    const char *comments;
};

using PackageInfoFunction = const PackageInfoTable *(*)();
using VersionRecordFunction = const VersionRecord *(*)();
using PackageProcedure = void (*)();
}
