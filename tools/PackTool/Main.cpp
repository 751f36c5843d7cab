// zrhab-pack: makes, lists, extracts and verifies the game's packs.
//
//   zrhab-pack create OUT.dat ROOT [SUBPATH...] [--list FILE]
//       A Dat pack of every file below ROOT/SUBPATH (all of ROOT without sub-paths), each named
//       by its path relative to ROOT, upper-cased, with backslashes: the name the game asks for.
//       --list FILE adds the sub-paths of FILE (one a line, "#" starts a comment line).
//   zrhab-pack zip [--config FILE] [--prefix PREFIX] OUT.zip ROOT [SUBPATH...] [--list FILE]
//       A zip archive of the same files, stored by their path relative to ROOT with "/". ROOT is
//       the folder the slot's prefix names (for a prefix "RTS\Models\" that is DATA/RTS/Models);
//       PREFIX only serves the name checks. Entries are encrypted with the archive password.
//   zrhab-pack list [--config FILE] [--prefix PREFIX] PACK
//       The lookup names of a Dat pack or zip archive, one a line. A zip archive's names are
//       PREFIX followed by the stored path, upper-cased, with backslashes; folders are left out.
//   zrhab-pack extract [--force] [--config FILE] [--prefix PREFIX] PACK NAME OUTFILE
//       Writes the bytes of the entry NAME (any case, "/" or "\") to OUTFILE.
//   zrhab-pack extract [--force] [--config FILE] [--prefix PREFIX] PACK DIR
//       Writes every entry below DIR (an existing folder, or a name ending in "/"), under its
//       name as the pack stores it, "\" and "/" making sub-folders. A pack with a name that could
//       lead out of DIR (absolute, "..", a drive letter) is refused before anything is written.
//       An existing file is replaced only with --force; without it nothing is extracted.
//   zrhab-pack verify [--config FILE] [--prefix PREFIX] PACK
//       Reads the table and every entry, a zip entry checked against its CRC-32 (a Dat pack holds
//       no checksums); a damaged pack, or a password that does not open it, is reported and fails.
// The files a pack is made of never include the pack being written.
//
// The archive password is the DATA_ARCHIVE_PASSWORD setting of the configuration file given with
// --config (read as the game reads it), else the game's default. It is never printed.
// An output "-" is stdout. An existing regular output file is replaced when the new one is
// complete; a device or FIFO is written through; a symbolic link is left a link and its target
// written.
// Exit codes: 0 done, 1 the operation failed (bad input, damaged pack, I/O), 2 bad command line.
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Comun/PackReader.h"
#include "Config/Config.h"
#include "tools/Common/CommandLine.h"
#include "tools/PackTool/DatWriter.h"
#include "tools/PackTool/EntryPath.h"
#include "tools/PackTool/OutputFile.h"
#include "tools/PackTool/PackSources.h"
#include "tools/PackTool/ZipWriter.h"

namespace {

using packtool::T_SourceFile;
using toolcli::kExitFailed;
using toolcli::kExitOk;

const char kUsage[] =
    "usage:\n"
    "  zrhab-pack create OUT.dat ROOT [SUBPATH...] [--list FILE]\n"
    "  zrhab-pack zip [--config FILE] [--prefix PREFIX] OUT.zip ROOT [SUBPATH...] [--list FILE]\n"
    "  zrhab-pack list [--config FILE] [--prefix PREFIX] PACK\n"
    "  zrhab-pack extract [--force] [--config FILE] [--prefix PREFIX] PACK NAME OUTFILE\n"
    "  zrhab-pack extract [--force] [--config FILE] [--prefix PREFIX] PACK DIR\n"
    "  zrhab-pack verify [--config FILE] [--prefix PREFIX] PACK\n"
    "Dat entries are named by their path relative to ROOT, upper-cased, with backslashes.\n"
    "The zip password is DATA_ARCHIVE_PASSWORD of the --config file, else the game's default.\n"
    "An output \"-\" is stdout. extract PACK DIR writes every entry below DIR (an existing folder\n"
    "or a name ending in \"/\") under its stored name, \"\\\" and \"/\" making sub-folders. extract\n"
    "replaces an existing file only with --force. create and zip leave the pack they write out of it.\n"
    "verify checks every zip entry against its CRC-32 (Dat packs hold no checksums) and tells a\n"
    "password that does not open an archive from damage.\n"
    "Exit codes: 0 done, 1 failed, 2 bad command line.\n";

struct T_Options {
    std::string command;
    std::vector<std::string> positional;
    std::string configFile;
    std::string prefix;
    std::vector<std::string> listFiles;
    bool hasConfig = false;
    bool hasPrefix = false;
    bool extractAll = false;  // extract PACK DIR
    bool force = false;       // extract: replace existing files
};

int Fail(const std::string& message) {
    std::fprintf(stderr, "zrhab-pack: %s\n", message.c_str());
    return kExitFailed;
}

int Usage(const std::string& message) { return toolcli::BadUsage("zrhab-pack", message, kUsage); }

bool IsFolderArgument(const std::string& arg) {
    std::error_code ec;
    return arg.back() == '/' || std::filesystem::is_directory(arg, ec);
}

// Parses the command line; returns -1 when it is good, else the exit code.
int ParseOptions(int argc, char** argv, T_Options* options) {
    // Help wins wherever it is asked for.
    for (int i = 1; i < argc && std::string(argv[i]) != "--"; ++i) {
        if (toolcli::IsHelp(argv[i])) return toolcli::ShowUsage(kUsage);
    }
    if (argc < 2) return Usage("no command given");
    options->command = argv[1];
    if (options->command == "help") return toolcli::ShowUsage(kUsage);
    const bool writes = options->command == "create" || options->command == "zip";
    const bool reads = options->command == "list" || options->command == "extract" || options->command == "verify";
    if (!writes && !reads) {
        const bool option = toolcli::IsOption(options->command, false);
        return Usage(std::string(option ? "unknown option" : "unknown command") + " \"" + options->command + "\"");
    }

    bool optionsEnded = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (optionsEnded || !toolcli::IsOption(arg, true)) {
            options->positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--force") {
            if (options->command != "extract") return Usage("--force serves extract only");
            options->force = true;
            continue;
        }
        const bool known = arg == "--config" || arg == "--prefix" || arg == "--list";
        if (!known) return Usage("unknown option \"" + arg + "\"");
        if (i + 1 >= argc) return Usage("\"" + arg + "\" needs a value");
        const std::string value = argv[++i];
        if (arg == "--list") {
            if (!writes) return Usage("--list serves create and zip only");
            options->listFiles.push_back(value);
        } else if (arg == "--config") {
            if (options->command == "create") return Usage("--config does not serve create");
            options->configFile = value;
            options->hasConfig = true;
        } else {
            if (options->command == "create") return Usage("--prefix does not serve create");
            options->prefix = value;
            options->hasPrefix = true;
        }
    }

    const std::vector<std::string>& args = options->positional;
    for (const std::string& arg : args) {
        if (arg.empty()) return Usage("an argument is empty");
    }
    // "-" (stdout) only where the output goes.
    std::size_t output = args.size();
    if (writes) {
        if (args.size() < 2) return Usage(options->command + " needs an output and a root folder");
        output = 0;
    } else if (options->command == "extract") {
        if (args.size() == 2) {
            if (args[1] == "-" || !IsFolderArgument(args[1])) {
                return Usage("extract takes PACK NAME OUTFILE, or PACK DIR with DIR a folder or ending in \"/\"");
            }
            options->extractAll = true;
        } else if (args.size() != 3) {
            return Usage("extract takes 2 or 3 arguments");
        } else {
            output = 2;
        }
    } else if (args.size() != 1) {
        return Usage(options->command + " takes 1 argument");
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-" && i != output) return Usage("\"-\" (stdout) serves only as an output");
    }
    return -1;
}

// The password as the game would have it after reading the configuration file.
bool ArchivePassword(const T_Options& options, std::string* password, std::string* error) {
    C_Config defaults;
    if (options.hasConfig) {
        std::size_t size = 0;
        char* text = C_Config::Carga_INI(options.configFile.c_str(), &size);
        if (!text) {
            *error = "cannot read the configuration file \"" + options.configFile + "\"";
            return false;
        }
        C_Config::GetStringKey(text, "DATA_ARCHIVE_PASSWORD", defaults.DATA_ARCHIVE_PASSWORD,
                               sizeof defaults.DATA_ARCHIVE_PASSWORD, size);
        std::free(text);
    }
    *password = defaults.DATA_ARCHIVE_PASSWORD;
    return true;
}

int RunWrite(const T_Options& options) {
    const std::filesystem::path out = options.positional[0];
    const std::filesystem::path root = options.positional[1];
    std::vector<std::string> subPaths(options.positional.begin() + 2, options.positional.end());
    std::string error;
    for (const std::string& listFile : options.listFiles) {
        if (!packtool::ReadListFile(listFile, &subPaths, &error)) return Fail(error);
    }
    if (!options.listFiles.empty() && subPaths.empty()) {
        // An empty list is an empty pack, not the whole root.
        return Fail("the list names no files");
    }
    std::vector<T_SourceFile> files;
    if (!packtool::CollectSources(root, subPaths, &files, &error)) return Fail(error);
    // A pack written inside its own root would otherwise pack its older self.
    std::error_code ec;
    if (out != "-" && std::filesystem::exists(out, ec)) {
        std::erase_if(files, [&](const T_SourceFile& file) {
            std::error_code same;
            return std::filesystem::equivalent(file.path, out, same);
        });
    }

    if (options.command == "create") {
        if (!packtool::WriteDatPack(out, files, &error)) return Fail("cannot make \"" + out.string() + "\": " + error);
        return kExitOk;
    }
    std::string password;
    if (!ArchivePassword(options, &password, &error)) return Fail(error);
    if (!packtool::WriteZipArchive(out, files, password, options.prefix, &error)) {
        return Fail("cannot make \"" + out.string() + "\": " + error);
    }
    return kExitOk;
}

// True when path (links followed) is an existing regular file: what extract replaces only with
// --force. Devices, FIFOs and links to nothing are written through.
bool ExistingFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The name a lookup asks for, as the user may type it.
std::string RequestedName(const std::string& typed) { return packtool::LookupName(typed); }

struct T_OpenedPack {
    std::string path;
    std::string password;
    std::vector<T_PackEntry> entries;
};

int ListOrFail(const T_Options& options, T_OpenedPack* pack) {
    pack->path = options.positional[0];
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(pack->path, ec);
    if (!std::filesystem::exists(status)) return Fail("\"" + pack->path + "\" does not exist");
    if (std::filesystem::is_directory(status)) return Fail("\"" + pack->path + "\" is a folder, not a pack");
    if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(pack->path, ec) == 0 && !ec)
        return Fail("\"" + pack->path + "\" is an empty file, not a pack");
    std::string error;
    if (!ArchivePassword(options, &pack->password, &error)) return Fail(error);
    const char* prefix = options.hasPrefix ? options.prefix.c_str() : nullptr;
    if (!ListPack(pack->path.c_str(), pack->password.c_str(), prefix, &pack->entries, &error)) {
        return Fail("\"" + pack->path + "\" cannot be read: " + error);
    }
    return -1;
}

int RunList(const T_Options& options) {
    T_OpenedPack pack;
    if (const int code = ListOrFail(options, &pack); code >= 0) return code;
    for (const T_PackEntry& entry : pack.entries) {
        if (!entry.shadowed) std::printf("%s\n", entry.name.c_str());
    }
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
}

int RunExtract(const T_Options& options) {
    const std::string name = RequestedName(options.positional[1]);
    if (name.empty() || name.size() > packtool::kMaxNameLength) {
        return Usage("a name has 1 to " + std::to_string(packtool::kMaxNameLength) + " characters");
    }
    T_OpenedPack pack;
    if (const int code = ListOrFail(options, &pack); code >= 0) return code;
    const T_PackEntry* found = nullptr;
    for (const T_PackEntry& entry : pack.entries) {
        if (!entry.shadowed && entry.name == name) found = &entry;
    }
    if (!found) return Fail("\"" + name + "\" is not in \"" + pack.path + "\"");
    if (!options.force && options.positional[2] != "-" && ExistingFile(options.positional[2]))
        return Fail("\"" + options.positional[2] + "\" exists; --force replaces it");

    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadPackEntry(pack.path.c_str(), pack.password.c_str(), *found, &bytes, &error)) {
        return Fail("cannot extract \"" + name + "\" from \"" + pack.path + "\": " + error);
    }
    packtool::C_OutputFile out;
    if (!out.Create(options.positional[2], &error)) return Fail(error);
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out.Stream()) != bytes.size()) {
        return Fail("cannot write " + out.WritingName());
    }
    if (!out.Commit(&error)) return Fail(error);
    return kExitOk;
}

// Every entry below a folder, under its stored name.
int RunExtractAll(const T_Options& options) {
    const std::filesystem::path folder = options.positional[1];
    T_OpenedPack pack;
    if (const int code = ListOrFail(options, &pack); code >= 0) return code;

    struct T_Planned {
        const T_PackEntry* entry;
        std::filesystem::path relative;
        bool isFolder;
    };
    // Every name is checked before anything is written, so a hostile pack leaves no trace.
    std::vector<T_Planned> planned;
    int refused = 0;
    for (const T_PackEntry& entry : pack.entries) {
        if (entry.shadowed) continue;
        T_Planned plan{&entry, {}, false};
        std::string why;
        if (!packtool::EntryPathBelow(entry.stored, &plan.relative, &plan.isFolder, &why)) {
            std::fprintf(stderr, "zrhab-pack: \"%s\": the entry name \"%s\" %s\n", pack.path.c_str(),
                         entry.stored.c_str(), why.c_str());
            ++refused;
            continue;
        }
        planned.push_back(plan);
    }
    if (refused > 0) {
        return Fail("\"" + pack.path + "\" has " + std::to_string(refused) +
                    " entry name(s) that could lead out of \"" + folder.string() + "\"; nothing was extracted");
    }
    if (!options.force) {
        int existing = 0;
        for (const T_Planned& plan : planned) {
            if (plan.isFolder || !ExistingFile(folder / plan.relative)) continue;
            std::fprintf(stderr, "zrhab-pack: \"%s\" exists\n", (folder / plan.relative).string().c_str());
            ++existing;
        }
        if (existing > 0)
            return Fail(std::to_string(existing) + " file(s) exist; --force replaces them; nothing was extracted");
    }

    int problems = 0;
    auto problem = [&](const std::string& message) {
        std::fprintf(stderr, "zrhab-pack: %s\n", message.c_str());
        ++problems;
    };
    std::vector<std::uint8_t> bytes;
    for (const T_Planned& plan : planned) {
        const std::filesystem::path target = folder / plan.relative;
        std::error_code ec;
        std::filesystem::create_directories(plan.isFolder ? target : target.parent_path(), ec);
        if (ec) {
            problem("cannot make the folder for \"" + target.string() + "\": " + ec.message());
            continue;
        }
        if (plan.isFolder) continue;
        std::string error;
        if (!ReadPackEntry(pack.path.c_str(), pack.password.c_str(), *plan.entry, &bytes, &error)) {
            problem("cannot extract \"" + plan.entry->stored + "\" from \"" + pack.path + "\": " + error);
            continue;
        }
        packtool::C_OutputFile out;
        if (!out.Create(target, &error)) {
            problem(error);
            continue;
        }
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out.Stream()) != bytes.size()) {
            problem("cannot write " + out.WritingName());
            continue;
        }
        if (!out.Commit(&error)) problem(error);
    }
    if (problems > 0) {
        return Fail(std::to_string(problems) + " of " + std::to_string(planned.size()) + " entries of \"" + pack.path +
                    "\" were not extracted");
    }
    return kExitOk;
}

int RunVerify(const T_Options& options) {
    T_OpenedPack pack;
    if (const int code = ListOrFail(options, &pack); code >= 0) return code;
    const bool zip = DetectPackFormat(pack.path.c_str()) == EPackFormat::Zip;
    // The reader's words for a password that does not open an entry.
    const std::string wrongPassword = ZipErrorCodeText(ZIP_ER_WRONGPASSWD);
    int damaged = 0;
    int locked = 0;
    std::vector<std::uint8_t> bytes;
    for (const T_PackEntry& entry : pack.entries) {
        std::string error;
        if (!entry.readable) {
            error = "its " + std::to_string(entry.size) + " bytes at " + std::to_string(entry.offset) +
                    " pass the end of the pack or do not fit a pack entry";
        } else if (ReadPackEntry(pack.path.c_str(), pack.password.c_str(), entry, &bytes, &error)) {
            continue;
        }
        if (zip && error.find(wrongPassword) != std::string::npos) {
            std::fprintf(stderr, "zrhab-pack: \"%s\": entry \"%s\": the password does not open it\n",
                         pack.path.c_str(), entry.name.c_str());
            ++locked;
            continue;
        }
        std::fprintf(stderr, "zrhab-pack: \"%s\": entry \"%s\" is damaged: %s\n", pack.path.c_str(),
                     entry.name.c_str(), error.c_str());
        ++damaged;
    }
    const std::string whose = options.hasConfig ? "DATA_ARCHIVE_PASSWORD of \"" + options.configFile + "\""
                                                : std::string("the game's default password (--config names another)");
    if (locked > 0 && damaged > 0) {
        return Fail("\"" + pack.path + "\": " + whose + " does not open " + std::to_string(locked) + " of " +
                    std::to_string(pack.entries.size()) + " entries, and " + std::to_string(damaged) +
                    " are damaged (or a wrong password passed their first check)");
    }
    if (locked > 0) {
        return Fail("\"" + pack.path + "\": wrong password: " + whose + " does not open " + std::to_string(locked) +
                    " of " + std::to_string(pack.entries.size()) + " entries; the pack is not damaged by that");
    }
    if (damaged > 0) {
        return Fail("\"" + pack.path + "\" is damaged: " + std::to_string(damaged) + " of " +
                    std::to_string(pack.entries.size()) + " entries cannot be read");
    }
    if (zip)
        std::printf("%s: %zu entries, all readable, each matching its CRC-32\n", pack.path.c_str(), pack.entries.size());
    else
        std::printf("%s: %zu entries, all readable (a Dat pack holds no checksums)\n", pack.path.c_str(),
                    pack.entries.size());
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    T_Options options;
    if (const int code = ParseOptions(argc, argv, &options); code >= 0) return code;
    if (options.command == "create" || options.command == "zip") return RunWrite(options);
    if (options.command == "list") return RunList(options);
    if (options.command == "extract") return options.extractAll ? RunExtractAll(options) : RunExtract(options);
    return RunVerify(options);
}
