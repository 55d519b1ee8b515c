#pragma once
// PlatformSignIn: the platform's own sign-in, which runs before the cloud login. When it succeeds
// the cloud login uses the platform account; otherwise the device's identifier.
//
// AccountSignIn is the desktop's: the platform account is the player's own account of the cloud
// service, named in the settings file (CloudSettings). Without one it answers "not signed in".
#include <functional>

#include "engine/services/cloud_service.h"

class PlatformSignIn {
public:
    virtual ~PlatformSignIn() = default;
    // Makes the services ready (once, before Authenticate).
    virtual void Configure() {}
    // Signs the local user in; `done(true)` when signed in. May answer at once or later (on the
    // main thread).
    virtual void Authenticate(std::function<void(bool)> done) = 0;
    // What the cloud service accepts as proof of the platform account (after a true answer).
    virtual engine::services::AccountLogin ServerCredentials() const = 0;
};

class AccountSignIn final : public PlatformSignIn {
public:
    explicit AccountSignIn(engine::services::AccountLogin account) : _account(std::move(account)) {}
    void Authenticate(std::function<void(bool)> done) override {
        if (done) done(!_account.name.empty() && !_account.password.empty());
    }
    engine::services::AccountLogin ServerCredentials() const override { return _account; }

private:
    engine::services::AccountLogin _account;
};
