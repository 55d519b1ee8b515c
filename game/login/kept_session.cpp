/*
 * Keeps one refresh token in a private file, with a mutex around the file and the last problem
 * because calls come from more than one thread. Load() returns a token only if the file is
 * accepted and well formed. Keep() and Forget() replace or delete it and set _kept, which speaks
 * for this run's writes alone: loading an earlier token does not set it.
 */
#include "game/login/kept_session.h"

#include <unistd.h>

#include <cctype>

#include "game/login/private_file.h"

namespace {
// The service's refresh tokens: 43 URL-safe base64 characters.
bool IsToken(const std::string& s) {
    if (s.size() != 43) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
    return true;
}
}  // namespace

std::string KeptSession::Load(std::string& warning) {
    warning.clear();
    std::lock_guard lock(_mutex);
    std::string text, problem;
    switch (privatefile::Read(_file, text, problem)) {
        case privatefile::ReadResult::Missing:
            return {};
        // A refused file stays where it is, unlike a damaged one, which is deleted below.
        case privatefile::ReadResult::Refused:
            warning = problem + ": the kept cloud sign-in is not used (sign in again with the password)";
            return {};
        case privatefile::ReadResult::Read:
            break;
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (IsToken(text)) return text;
    warning = _file.string() + ": damaged; removed (sign in again with the password)";
    ::unlink(_file.c_str());
    return {};
}

void KeptSession::Keep(const std::string& refreshToken) {
    std::lock_guard lock(_mutex);
    std::string problem;
    const bool written = privatefile::Write(_file, refreshToken + "\n", problem);
    _problem = written ? std::string() : problem;
    if (!written) ::unlink(_file.c_str());  // an older token is spent by now
    // Kept() reads this without the lock, so it is set last, when the file and _problem already
    // match it.
    _kept = written;
}

void KeptSession::Forget() {
    std::lock_guard lock(_mutex);
    ::unlink(_file.c_str());
    _kept = false;
}

std::string KeptSession::Problem() const {
    std::lock_guard lock(_mutex);
    return _problem;
}
