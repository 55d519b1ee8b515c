/*
 * Keeps typed settings in memory and stores them as one text file that is replaced as a whole. The
 * constructor loads the file, the setters and deletions change the map and mark it dirty, and
 * Save() or the destructor writes it back. Serialize and Parse must agree on the format: a header
 * line, one line per entry with type tag, key and value between tabs, and an end line with entry
 * count and checksum. Load sets _blocked when the file could not be read or set aside, and Save
 * then refuses to replace it.
 */
#include "engine/platform/key_value_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/file_io.h"
#include "engine/platform/save_dir_lock.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Parse compares the whole first line with this text, so changing it makes existing files count as
// corrupt.
constexpr std::string_view kHeader = "quillo-keyvalue 1";

// 64-bit FNV-1a: xor first, then multiply, with the product wrapping modulo 2^64. The loop
// variable is unsigned so that bytes from 0x80 up are not sign-extended. It reveals accidental
// damage to the file.
std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Appends to `out` without clearing it, which Serialize relies on when it escapes a key straight
// into the body. Tabs and newlines separate fields and lines in the file, so they must not appear
// raw in a key or string.
void Escape(std::string_view in, std::string& out) {
    for (char c : in) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default: out += c;
        }
    }
}

// Reverses Escape, but clears `out` first. After a failure `out` may hold the part decoded so far.
bool Unescape(std::string_view in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        // A backslash as the last character has nothing to escape, so the text is damaged.
        if (++i == in.size()) return false;
        switch (in[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'n': out += '\n'; break;
            default: return false;
        }
    }
    return true;
}

// Splits a line at tabs.
std::vector<std::string_view> Fields(std::string_view line) {
    // The result has at least one element, even for an empty line, so Parse may read f[0]
    // unchecked. Adjacent tabs give an empty field, which is how an empty string value survives.
    // The views point into the caller's text.
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return out;
        start = tab + 1;
    }
}

}  // namespace

// Problems with the file's content or type are logged and leave the store empty, so the caller
// gets a usable object in those cases.
KeyValueStore::KeyValueStore(fs::path file) : _file(std::move(file)) { Load(); }

KeyValueStore::~KeyValueStore() {
    // With a fault set, the store behaves as if the process had ended at that point, so no second
    // save follows. A failed save can only be logged here.
    if (_dirty && _fault == Fault::None) Save();
}

// True for a value of whichever type, so a getter of another type may still return its default for
// this key.
bool KeyValueStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    // Types are not converted: a key written with SetInt as 1 gives GetFloat its default value,
    // not 1.0.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    // Replaces an existing entry whatever its type, so a key has one value and one type at a time.
    _values.insert_or_assign(std::string(key), Value(value));
    _dirty = true;
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    _values.insert_or_assign(std::string(key), Value(value));
    _dirty = true;
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    _values.insert_or_assign(std::string(key), Value(std::string(value)));
    _dirty = true;
}

void KeyValueStore::DeleteKey(std::string_view key) {
    auto it = _values.find(key);
    // Deleting an absent key changes nothing, so it does not cause a save on destruction.
    if (it == _values.end()) return;
    _values.erase(it);
    _dirty = true;
}

void KeyValueStore::DeleteAll() {
    if (_values.empty()) return;
    _values.clear();
    _dirty = true;
}

std::vector<std::string> KeyValueStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    // The map is ordered, so the keys come out sorted. They are copies and stay valid when the
    // store changes.
    for (const auto& [k, v] : _values) keys.push_back(k);
    return keys;
}

// Entries are written in key order, so equal contents give equal bytes. An int 3 under the key
// volume becomes the line i, tab, volume, tab, 3.
std::string KeyValueStore::Serialize() const {
    std::string body;
    body += kHeader;
    body += '\n';
    for (const auto& [key, value] : _values) {
        char tag = 'i';
        std::string text;
        if (const int* i = std::get_if<int>(&value)) {
            text = std::to_string(*i);
        } else if (const float* f = std::get_if<float>(&value)) {
            tag = 'f';
            char buf[32];
            // to_chars writes the shortest text that reads back as the same float, such as 0.1,
            // and ignores the locale, so a decimal comma cannot get in. It adds no terminating
            // zero, hence the assign up to r.ptr.
            auto r = std::to_chars(buf, buf + sizeof buf, *f);
            text.assign(buf, r.ptr);
        } else {
            tag = 's';
            Escape(std::get<std::string>(value), text);
        }
        body += tag;
        body += '\t';
        Escape(key, body);
        body += '\t';
        body += text;
        body += '\n';
    }
    // 64 bits make 16 hex digits, padded with zeros, plus the terminator. The sum covers
    // everything before the end line, including the header and the last newline.
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(Fnv1a(body)));
    body += "end\t" + std::to_string(_values.size()) + "\t" + sum + "\n";
    return body;
}

// Stops at the first fault with the line named in `error`. `out` must be empty on entry, since its
// size is compared with the count in the file, and it may be partly filled after a failure.
bool KeyValueStore::Parse(const std::string& text, std::map<std::string, Value, std::less<>>& out,
                          std::string& error) const {
    std::size_t pos = 0;
    std::size_t lineNo = 0;
    bool ended = false;
    while (pos < text.size()) {
        const std::size_t nl = text.find('\n', pos);
        // Each line, the end line included, has to finish with a newline, so a file cut anywhere
        // inside a line is noticed. lineNo has not been raised yet, hence the + 1.
        if (nl == std::string::npos) {
            error = "line " + std::to_string(lineNo + 1) + " is cut off";
            return false;
        }
        const std::string_view line(text.data() + pos, nl - pos);
        // Kept because the checksum on the end line covers the bytes up to the start of that line.
        const std::size_t lineStart = pos;
        pos = nl + 1;
        ++lineNo;
        const std::string at = "line " + std::to_string(lineNo) + ": ";
        // The checksum does not cover anything behind the end line, so nothing may follow it.
        if (ended) {
            error = at + "text after the end line";
            return false;
        }
        if (lineNo == 1) {
            if (line != kHeader) {
                error = at + "not a key-value file (unknown header)";
                return false;
            }
            continue;
        }
        const auto f = Fields(line);
        // Tested before the entry layout, which requires a tag of one character, so the two kinds
        // of line cannot be confused.
        if (f[0] == "end") {
            // A repeated key shows up here: two lines for one key leave one entry in the map,
            // which does not match a count of 2.
            if (f.size() != 3 || f[1] != std::to_string(out.size())) {
                error = at + "entry count does not match";
                return false;
            }
            char sum[17];
            std::snprintf(sum, sizeof sum, "%016llx",
                          static_cast<unsigned long long>(Fnv1a(std::string_view(text.data(), lineStart))));
            if (f[2] != sum) {
                error = at + "checksum does not match";
                return false;
            }
            ended = true;
            continue;
        }
        // Tabs inside keys and strings are escaped, so an intact entry has exactly three fields.
        if (f.size() != 3 || f[0].size() != 1) {
            error = at + "malformed entry";
            return false;
        }
        std::string key;
        if (!Unescape(f[1], key)) {
            error = at + "bad escape in key";
            return false;
        }
        const std::string_view v = f[2];
        Value value;
        switch (f[0][0]) {
            case 'i': {
                int i = 0;
                auto r = std::from_chars(v.data(), v.data() + v.size(), i);
                // The pointer test rejects trailing characters: 12x parses as 12 but stops before
                // the x. Empty and out-of-range numbers are caught through r.ec.
                if (r.ec != std::errc() || r.ptr != v.data() + v.size()) {
                    error = at + "bad integer";
                    return false;
                }
                value = i;
                break;
            }
            case 'f': {
                float x = 0.0f;
                auto r = std::from_chars(v.data(), v.data() + v.size(), x);
                if (r.ec != std::errc() || r.ptr != v.data() + v.size()) {
                    error = at + "bad float";
                    return false;
                }
                value = x;
                break;
            }
            case 's': {
                std::string s;
                if (!Unescape(v, s)) {
                    error = at + "bad escape in string";
                    return false;
                }
                value = std::move(s);
                break;
            }
            default:
                error = at + "unknown value type";
                return false;
        }
        out.insert_or_assign(std::move(key), std::move(value));
    }
    // An empty file also ends up here, because the loop never runs, and is therefore treated as
    // damaged.
    if (!ended) {
        error = "the end line is missing (the file is cut off)";
        return false;
    }
    return true;
}

// Three outcomes matter to Save. A missing file leaves an empty store that may be saved; a file
// that cannot be read sets _blocked; a damaged file is moved aside, after which saving is allowed
// again.
void KeyValueStore::Load() {
    std::error_code ec;
    // A leftover temporary file of a save cut short. Only the holder of the folder removes it: for
    // anyone else it may be another process's save in progress.
    const fs::path tmp = fs::path(_file.string() + ".tmp");
    if (SaveDirLock::HeldHere(_file.parent_path())) {
        const FileIo::Kind tmpKind = FileIo::KindAt(tmp);
        if (tmpKind == FileIo::Kind::Regular) {
            Log::Warning("Key-value store: '" + tmp.string() + "' is left over from an interrupted save; removed");
            FileIo::RemoveRegular(tmp);
        } else if (tmpKind != FileIo::Kind::Missing) {
            Log::Error("Key-value store: '" + tmp.string() + "' " + FileIo::NotRegular(tmpKind) +
                       "; it is left as it is");
        }
    }
    int examineError = 0;
    const FileIo::Kind kind = FileIo::KindAt(_file, &examineError);
    // The usual first start: there is nothing to load and nothing to protect, so this is not
    // logged.
    if (kind == FileIo::Kind::Missing) return;
    if (examineError != 0) {
        Log::Error("Key-value store: cannot check '" + _file.string() + "': " + std::strerror(examineError) +
                   "; settings will not be saved over it");
        _blocked = true;
        return;
    }
    if (kind != FileIo::Kind::Regular) {
        // Never parsed as a damaged file and never moved: it is not ours.
        Log::Error("Key-value store '" + _file.string() + "' " + FileIo::NotRegular(kind) +
                   "; it is left as it is, starting empty, and settings will not be saved over it");
        _blocked = true;
        return;
    }
    std::string text;
    std::string problem;
    if (!FileIo::ReadRegular(_file, kMaxFileBytes, text, problem)) {
        Log::Error("Key-value store: cannot read '" + _file.string() + "': " + problem +
                   "; settings will not be saved over it");
        _blocked = true;
        return;
    }

    // Parsed into a local map so that a file damaged halfway leaves no entries behind in _values.
    std::map<std::string, Value, std::less<>> values;
    std::string error;
    if (Parse(text, values, error)) {
        _values = std::move(values);
        return;
    }
    // Keep the damaged file for inspection; never overwrite an earlier copy.
    fs::path aside = _file;
    aside += ".corrupt";
    // With .corrupt taken, the next damaged file becomes .corrupt.2, then .corrupt.3.
    for (int n = 2; fs::exists(aside, ec) && n < 1000; ++n) {
        aside = _file;
        aside += ".corrupt." + std::to_string(n);
    }
    fs::rename(_file, aside, ec);
    if (ec) {
        Log::Error("Key-value store '" + _file.string() + "' is corrupt (" + error +
                   ") and cannot be moved aside (" + ec.message() + "); starting empty, it will not be saved over");
        _blocked = true;
        return;
    }
    // _blocked stays false because the path is free now. _dirty stays false too, so no new file
    // appears until something is changed or Save is called.
    _corruptCopy = aside;
    Log::Error("Key-value store '" + _file.string() + "' is corrupt (" + error + "); kept as '" + aside.string() +
               "', starting empty");
}

// Writes to a temporary file beside the real one, syncs it and renames it over the old file. Until
// the rename the old file is untouched, so an interruption costs at most the new changes. It
// writes even when nothing is dirty.
bool KeyValueStore::Save() {
    if (_blocked) {
        Log::Error("Key-value store: not saving over '" + _file.string() + "' (it could not be read or set aside)");
        return false;
    }
    const std::string bytes = Serialize();
    fs::path tmp = _file;
    tmp += ".tmp";
    std::error_code ec;
    // An error is not examined here; without the folder, creating the temporary file fails and
    // reports it.
    if (_file.has_parent_path()) fs::create_directories(_file.parent_path(), ec);

    // `err` is handed over by value because close and RemoveRegular may overwrite errno before the
    // message is built. `fd` is -1 when no descriptor is left to close.
    auto fail = [&](const std::string& what, int err, int fd) {
        if (fd >= 0) ::close(fd);
        FileIo::RemoveRegular(tmp);
        Log::Error("Key-value store: cannot save '" + _file.string() + "': " + what + ": " + std::strerror(err));
        return false;
    };
    if (_fault == Fault::OpenTemp) return fail("create " + tmp.string(), EACCES, -1);
    // Checked again at each save, since something else may have appeared at the path after loading
    // and the rename would replace it.
    if (const FileIo::Kind kind = FileIo::KindAt(_file);
        kind != FileIo::Kind::Missing && kind != FileIo::Kind::Regular) {
        Log::Error("Key-value store: not saving over '" + _file.string() + "': it " + FileIo::NotRegular(kind));
        return false;
    }
    std::string problem;
    const int fd = FileIo::OpenRegularForWrite(tmp, problem);
    // Does not go through fail(): what was refused at the temporary path may belong to someone
    // else, so it is not removed.
    if (fd < 0) {
        Log::Error("Key-value store: cannot save '" + _file.string() + "': " + problem);
        return false;
    }
    if (_fault == Fault::MidWrite) {
        // A crash halfway: part of the bytes reach the temporary file, which stays behind.
        FileIo::WriteAll(fd, bytes.data(), bytes.size() / 2);
        ::close(fd);
        Log::Error("Key-value store: cannot save '" + _file.string() + "': write failed: " + std::strerror(EIO));
        return false;
    }
    if (!FileIo::WriteAll(fd, bytes.data(), bytes.size())) return fail("write", errno, fd);
    // The data must be on disk before the rename. Otherwise a power cut could leave the new name
    // pointing at incomplete contents.
    if (::fsync(fd) != 0) return fail("sync", errno, fd);
    // Passes -1 because a descriptor must not be closed a second time, even when close reported an
    // error.
    if (::close(fd) != 0) return fail("close", errno, -1);
    // The complete temporary file stays behind, as after a crash at this point, and the old file
    // is still in place.
    if (_fault == Fault::BeforeRename) {
        Log::Error("Key-value store: cannot save '" + _file.string() + "': rename failed: " + std::strerror(EIO));
        return false;
    }
    // Both names are in the same folder, so rename swaps the file in one step and a reader finds
    // either the old or the new one.
    if (::rename(tmp.c_str(), _file.c_str()) != 0) return fail("rename", errno, -1);
    FileIo::SyncFolder(_file.parent_path());
    // Reached only after a successful rename, so after a failed save the destructor tries again.
    _dirty = false;
    return true;
}

}  // namespace engine
