/*
 * Locates the content folder and turns authored paths into file paths that stay inside it.
 * FindRoot tries its sources in a fixed order and returns at the first that applies. Normalize
 * works on the text alone and never touches the disk. Resolve builds on it, joins the result to a
 * root and then asks the file system where symbolic links lead. Failures come back as text in a
 * problem string, and no state is kept between calls.
 */
#include "engine/assets/content_paths.h"

#include <cstdlib>
#include <system_error>
#include <vector>

#ifndef QUILLO_SOURCE_CONTENT
#define QUILLO_SOURCE_CONTENT ""
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

// The error_code overload makes a missing or unreadable path count as "not a folder" instead of
// throwing.
bool IsFolder(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

}  // namespace

// On return exactly one of `path` and `problem` is filled, while `source` is set either way, so a
// caller can test `path` alone.
ContentPaths::Root ContentPaths::FindRoot(std::string_view dataFlag) {
    Root r;
    if (!dataFlag.empty()) {
        r.source = "--data";
        if (IsFolder(fs::path(dataFlag))) {
            r.path = fs::path(dataFlag);
        } else {
            r.problem = "content folder '" + std::string(dataFlag) + "' (from --data) is not a folder";
        }
        return r;
    }
    // A variable that is set but empty counts as not given, and the search goes on.
    if (const char* env = std::getenv("QUILLO_CONTENT"); env && *env) {
        r.source = "QUILLO_CONTENT";
        if (IsFolder(fs::path(env))) {
            r.path = fs::path(env);
        } else {
            r.problem = "content folder '" + std::string(env) + "' (from QUILLO_CONTENT) is not a folder";
        }
        return r;
    }
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // An installed program: <prefix>/bin/quillo with its content in <prefix>/share/quillo.
        if (const fs::path installed = exe.parent_path().parent_path() / "share" / "quillo";
            IsFolder(installed) && fs::is_regular_file(installed / "setup.json", ec)) {
            r.path = installed;
            r.source = "installed";
            return r;
        }
        // For /work/build/bin/quillo this tries /work/build/bin/content, /work/build/content,
        // /work/content and then /content.
        for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (IsFolder(dir / "content")) {
                r.path = dir / "content";
                r.source = "executable";
                return r;
            }
            // The parent of "/" is "/" again, so without this break the walk would never end.
            if (dir == dir.root_path()) break;
        }
    }
    r.source = "source tree";
    if (IsFolder(fs::path(QUILLO_SOURCE_CONTENT))) {
        r.path = fs::path(QUILLO_SOURCE_CONTENT);
    } else {
        r.problem = "no content folder found (give one with --data DIR or QUILLO_CONTENT)";
    }
    return r;
}

// `normalized` is written only on success and `problem` only on failure. `path` must not view into
// `normalized`, because the parts point into `path` while `normalized` is rebuilt.
bool ContentPaths::Normalize(std::string_view path, std::string& normalized, std::string& problem) {
    const std::string quoted = "'" + std::string(path) + "'";
    if (path.empty()) {
        problem = "empty content path";
        return false;
    }
    if (path.find('\\') != std::string_view::npos) {
        problem = "content path " + quoted + " has a backslash (use '/')";
        return false;
    }
    if (path.front() == '/' || path.find('\0') != std::string_view::npos) {
        problem = "content path " + quoted + " must be relative to the content folder";
        return false;
    }
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The `<=` lets a trailing slash yield one last empty part, which is dropped: "a//b/./"
    // becomes "a/b".
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        // In "a/../../x" the first ".." removes "a" and the second finds nothing left to remove,
        // so the path is refused.
        if (part == "..") {
            if (parts.empty()) {
                problem = "content path " + quoted + " leaves the content folder";
                return false;
            }
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    if (parts.empty()) {
        problem = "content path " + quoted + " names no file";
        return false;
    }
    normalized.clear();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) normalized += '/';
        normalized += parts[i];
    }
    return true;
}

bool ContentPaths::Resolve(const fs::path& root, std::string_view path, std::string& normalized, fs::path& full,
                           std::string& problem) {
    if (!Normalize(path, normalized, problem)) return false;
    full = root / normalized;
    std::error_code ec1, ec2;
    // The root is resolved too, since it may itself be reached through a link and would then share
    // no prefix with the resolved file.
    const fs::path realRoot = fs::weakly_canonical(root, ec1);
    const fs::path realFull = fs::weakly_canonical(full, ec2);
    if (ec1 || ec2) return true;  // unreadable: opening the file will say so
    // With root /c, a file at /c/a.json gives "a.json", while a link to /d/x gives "../d/x", whose
    // first part shows the escape.
    const fs::path rel = realFull.lexically_relative(realRoot);
    if (rel.empty() || *rel.begin() == "..") {
        problem = "content path '" + normalized + "' leaves the content folder through a symbolic link";
        return false;
    }
    return true;
}

}  // namespace engine
