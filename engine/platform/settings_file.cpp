/*
 * Keeps a program's settings as one JSON document in memory and writes it back by renaming a
 * finished temporary over the file. Load or LoadText resets the state and parses the text; the
 * typed getters then look values up by slash-separated pointer, and a missing or unacceptable
 * value is overwritten in the document with the caller's default. Damage and refused values set
 * _needsBackup, which makes Save put the text as loaded into a numbered copy before the file is
 * replaced. A file that could not be read sets _blocked, and Save then refuses until another load
 * clears it.
 */
#include "engine/platform/settings_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/platform/file_io.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Puts a string between quotes as it stands, without the escapes dump() would add; other values
// appear as their JSON text, such as 5 or true.
std::string Shown(const SettingsFile::Json& value) {
    return value.is_string() ? "\"" + value.get<std::string>() + "\"" : value.dump();
}

// Writes `text` to `path` through a temporary file renamed over it, with `mode` (none: a new
// file's, which the umask narrows). The mode is set before a byte is written.
bool WriteReplacing(const fs::path& path, const std::string& text, std::optional<mode_t> mode,
                    std::string& problem) {
    // The temporary sits in the same folder as the target, because rename can only replace a file
    // within one file system.
    const fs::path temporary = path.string() + ".tmp";
    // A fresh temporary: one left over from a crash, perhaps wider, is not reused.
    FileIo::RemoveRegular(temporary);
    const int fd = FileIo::OpenRegularForWrite(temporary, problem);
    if (fd < 0) return false;
    if (mode && ::fchmod(fd, *mode) != 0) {
        problem = "cannot set the permissions of \"" + temporary.string() + "\": " + std::strerror(errno);
        ::close(fd);
        FileIo::RemoveRegular(temporary);
        return false;
    }
    // The data is synced before the rename, otherwise a crash could leave the final name on a file
    // whose contents never reached the disk.
    const bool written = FileIo::WriteAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    // Saved at once, since close may change errno before the message is built.
    const int writeError = errno;
    ::close(fd);
    if (!written) {
        problem = "cannot write \"" + temporary.string() + "\": " + std::strerror(writeError);
        FileIo::RemoveRegular(temporary);
        return false;
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        problem = "cannot replace \"" + path.string() + "\": " + ec.message();
        FileIo::RemoveRegular(temporary);
        return false;
    }
    // The rename changes the folder, not the file, so the folder is synced after it.
    FileIo::SyncFolder(path.parent_path());
    return true;
}

}  // namespace

// A relative or empty variable is passed over. With HOME=/home/u and app "demo" the result is
// /home/u/.config/demo/settings.json; with neither variable usable it is demo-settings.json in the
// working folder.
fs::path SettingsFile::DefaultPath(std::string_view app) {
    const std::string name(app);
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        return fs::path(xdg) / name / "settings.json";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return fs::path(home) / ".config" / name / "settings.json";
    return fs::path(name + "-settings.json");
}

SettingsFile::SettingsFile(fs::path file, int version) : _file(std::move(file)), _version(version) {}

bool SettingsFile::Load() {
    _doc = Json::object();
    _damage = Damage::None;
    _problem.clear();
    _replaced.clear();
    _existed = _changed = _needsBackup = _blocked = false;
    int examineError = 0;
    const FileIo::Kind kind = FileIo::KindAt(_file, &examineError);
    if (kind == FileIo::Kind::Missing) {
        _changed = true;  // the first save writes the defaults
        return true;
    }
    std::string text, why;
    // ReadRegular runs only for a regular file, so for any other kind `why` is still empty and the
    // message below takes its reason from NotRegular.
    if (kind != FileIo::Kind::Regular || !FileIo::ReadRegular(_file, kMaxFileBytes, text, why)) {
        // Neither parsed nor ever written over: what is there may be anything.
        _damage = Damage::Unreadable;
        _blocked = true;
        _problem = _file.string() + ": " + (why.empty() ? FileIo::NotRegular(kind) : why) +
                   "; the defaults are used and the file is left alone";
        return false;
    }
    _existed = true;
    // The exact text is kept because _doc cannot give it back: a text that does not parse leaves
    // _doc empty, and getters alter it later.
    _original = text;
    return Parse(text);
}

// Takes the text from the caller instead of the disk; _file serves only for messages here.
// _existed is set so that Save copies this text aside if it proves damaged.
bool SettingsFile::LoadText(std::string_view text) {
    _doc = Json::object();
    _damage = Damage::None;
    _problem.clear();
    _replaced.clear();
    _changed = _needsBackup = _blocked = false;
    _existed = true;
    _original = std::string(text);
    return Parse(_original);
}

// Expects the caller to have reset _doc to an empty object, which is what remains when the text is
// unusable. Returns false for a newer version too, although its values are kept and can be read.
bool SettingsFile::Parse(const std::string& text) {
    // With exceptions turned off, a syntax error comes back as a discarded value.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        _damage = Damage::NotJson;
        _problem = _file.string() + ": not JSON (cut short or mistyped); every setting takes its default";
    } else if (!doc.is_object()) {
        _damage = Damage::NotObject;
        _problem = _file.string() + ": not a JSON object; every setting takes its default";
    } else {
        _doc = std::move(doc);
        const auto version = _doc.find("version");
        // Compared as a double, so 2.5 counts as newer than 2. A missing or non-numeric version is
        // accepted without a report.
        if (version != _doc.end() && version->is_number() && version->get<double>() > _version) {
            _damage = Damage::NewerVersion;
            _problem = _file.string() + ": written by a newer version (" + version->dump() +
                       "); the settings this version knows are read, the file is copied aside before it is saved";
        }
    }
    if (_damage != Damage::None) {
        _needsBackup = true;
        _changed = true;
        if (_damage != Damage::NewerVersion) return false;
    }
    return _damage == Damage::None;
}

// Walks the document one key at a time. For "/video/width" the first key is "video" (start 1, end
// 6), then start becomes 7 and the last key is "width". An empty pointer yields the whole
// document.
SettingsFile::Json* SettingsFile::Slot(std::string_view pointer, bool create) {
    if (!create) {
        // Walks without creating; a non-object on the way means absent.
        Json* at = &_doc;
        std::string rest(pointer);
        std::size_t start = 1;
        while (start <= rest.size() && !rest.empty()) {
            const std::size_t end = rest.find('/', start);
            const std::string key = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!at->is_object()) return nullptr;
            auto it = at->find(key);
            if (it == at->end()) return nullptr;
            at = &*it;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return at;
    }
    // A value that is not an object on the way ({"video": 5}) is replaced by one, and said so.
    Json* at = &_doc;
    std::string rest(pointer);
    std::size_t start = 1;
    while (start <= rest.size()) {
        const std::size_t end = rest.find('/', start);
        const std::string key = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!at->is_object()) {
            // Null is what operator[] leaves for a key it has just added, so levels missing from
            // the file become objects without a report.
            if (!at->is_null()) {
                // The text before the current key names the offending value: at start 7 in
                // "/video/width" it is "/video".
                _replaced.push_back(_file.string() + ": " + rest.substr(0, start - 1) +
                                    ": must be an object; replaced by one with the defaults");
                _needsBackup = true;
            }
            *at = Json::object();
        }
        at = &(*at)[key];
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return at;
}

// The cast is sound because Slot changes nothing when create is false. The result points into
// _doc, so it must not be kept across a change.
const SettingsFile::Json* SettingsFile::Find(std::string_view pointer) const {
    return const_cast<SettingsFile*>(this)->Slot(pointer, false);
}

void SettingsFile::Set(std::string_view pointer, const Json& value) {
    Json* slot = Slot(pointer, true);
    // An equal value leaves _changed alone. JSON numbers compare by value, so 5.0 over a stored 5
    // is no change.
    if (*slot != value) {
        *slot = value;
        _changed = true;
    }
}

// Looks the parent up without creating it, so erasing below an absent level does nothing. For
// "/video/width" the parent is "/video"; for "/video" it is the document itself.
void SettingsFile::Erase(std::string_view pointer) {
    const std::string p(pointer);
    const std::size_t slash = p.rfind('/');
    if (slash == std::string::npos) return;
    Json* parent = slash == 0 ? &_doc : Slot(p.substr(0, slash), false);
    if (!parent || !parent->is_object()) return;
    if (parent->erase(p.substr(slash + 1)) > 0) _changed = true;
}

// For absent values: nothing of the user's is lost, so no report or copy is asked for here. If a
// non-object blocks the path, Slot reports it and asks for the copy.
void SettingsFile::Fill(std::string_view pointer, const Json& fallback) {
    Set(pointer, fallback);
}

// For values that are present but refused. The user's value is about to be lost, hence the report
// and the copy; `shown` overrides how the default is worded.
void SettingsFile::Replace(std::string_view pointer, const Json& fallback, std::string_view why,
                           std::string_view shown) {
    _replaced.push_back(_file.string() + ": " + std::string(pointer) + ": " + std::string(why) +
                        "; replaced by its default " + (shown.empty() ? Shown(fallback) : std::string(shown)));
    _needsBackup = true;
    Fill(pointer, fallback);
}

bool SettingsFile::Bool(std::string_view pointer, bool fallback) {
    const Json* v = Find(pointer);
    if (!v) {
        Fill(pointer, fallback);
        return fallback;
    }
    if (!v->is_boolean()) {
        Replace(pointer, fallback, "must be true or false");
        return fallback;
    }
    return v->get<bool>();
}

double SettingsFile::Number(std::string_view pointer, double fallback, double min, double max) {
    const Json* v = Find(pointer);
    if (!v) {
        Fill(pointer, fallback);
        return fallback;
    }
    // The type is tested first because get<double>() throws on a non-number. The finite test is
    // needed since NaN passes both range comparisons. Both bounds are allowed.
    if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < min || v->get<double>() > max) {
        Replace(pointer, fallback, "must be a number from " + Shown(Json(min)) + " to " + Shown(Json(max)));
        return fallback;
    }
    return v->get<double>();
}

int SettingsFile::Integer(std::string_view pointer, int fallback, int min, int max) {
    const Json* v = Find(pointer);
    if (!v) {
        Fill(pointer, fallback);
        return fallback;
    }
    // A number written as 5.0 is refused, being stored as floating point. The range is checked as
    // long long because 3000000000 narrowed to a 32-bit int first would turn into -1294967296.
    if (!v->is_number_integer() || v->get<long long>() < min || v->get<long long>() > max) {
        Replace(pointer, fallback, "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
        return fallback;
    }
    return v->get<int>();
}

std::string SettingsFile::Choice(std::string_view pointer, std::string_view fallback,
                                 std::span<const char* const> choices) {
    const Json* v = Find(pointer);
    if (!v) {
        Fill(pointer, std::string(fallback));
        return std::string(fallback);
    }
    // Matching is exact, including case. A non-string and an unknown string both fall through to
    // the same report.
    if (v->is_string())
        for (const char* c : choices)
            if (v->get<std::string>() == c) return c;
    std::string list;
    for (const char* c : choices) list += (list.empty() ? "" : ", ") + std::string(c);
    Replace(pointer, std::string(fallback), "must be one of " + list);
    return std::string(fallback);
}

std::string SettingsFile::Text(std::string_view pointer, std::string_view fallback) {
    const Json* v = Find(pointer);
    if (!v) {
        Fill(pointer, std::string(fallback));
        return std::string(fallback);
    }
    if (!v->is_string()) {
        Replace(pointer, std::string(fallback), "must be a text");
        return std::string(fallback);
    }
    return v->get<std::string>();
}

// One bad element rejects the whole list rather than being dropped. An empty array is good and
// returns empty; a null `accept` admits every string.
std::vector<std::string> SettingsFile::Strings(std::string_view pointer, const std::vector<std::string>& fallback,
                                               bool (*accept)(const std::string&)) {
    const Json* v = Find(pointer);
    if (!v) {
        Fill(pointer, fallback);
        return fallback;
    }
    bool good = v->is_array();
    std::vector<std::string> out;
    if (good)
        for (const Json& e : *v) {
            if (!e.is_string() || (accept && !accept(e.get<std::string>()))) {
                good = false;
                break;
            }
            out.push_back(e.get<std::string>());
        }
    if (!good) {
        Replace(pointer, fallback, accept ? "must be a list of known names" : "must be a list of texts");
        return fallback;
    }
    return out;
}

// Writes whatever _changed says. The copy aside comes first, and if it fails the settings file is
// not touched.
bool SettingsFile::Save(std::string& problem) {
    problem.clear();
    if (_blocked) {
        problem = _file.string() + ": not saved: the file could not be read and is left as it is";
        return false;
    }
    std::error_code ec;
    fs::create_directories(_file.parent_path().empty() ? fs::path(".") : _file.parent_path(), ec);
    // A rewrite keeps the file's permissions; a copy aside is for its owner only (a settings file
    // may hold a secret), and never wider than the file.
    std::optional<mode_t> mode;
    struct stat info {};
    if (::stat(_file.c_str(), &info) == 0) mode = info.st_mode & 0777;
    // The mask keeps only the owner's read and write bits: 0644 gives 0600, 0400 stays 0400, and
    // no file gives 0600.
    const mode_t copyMode = (mode ? *mode : 0600) & 0600;
    if (_needsBackup && _existed && _backup.empty()) {
        fs::path copy;
        // Takes the first free name from .bak-1 to .bak-999, so earlier copies survive; an empty
        // path after the loop means none was free.
        for (int n = 1; n < 1000; ++n) {
            copy = _file.string() + ".bak-" + std::to_string(n);
            if (FileIo::KindAt(copy) == FileIo::Kind::Missing) break;
            copy.clear();
        }
        if (copy.empty() || !WriteReplacing(copy, _original, copyMode, problem)) {
            if (problem.empty()) problem = "no free name for a copy";
            problem = _file.string() + ": not saved, since the damaged file could not be copied aside: " + problem;
            return false;
        }
        // Remembered so that a retry after a failed write below does not make a second copy.
        _backup = copy;
    }
    // On failure the flags stay as they are, so a later Save tries again.
    if (!WriteReplacing(_file, _doc.dump(2) + "\n", mode, problem)) return false;
    _original = _doc.dump(2) + "\n";
    _existed = true;
    _needsBackup = false;
    _changed = false;
    return true;
}

}  // namespace engine
