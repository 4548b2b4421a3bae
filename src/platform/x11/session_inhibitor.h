// SPDX-License-Identifier: MIT
// The desktop's screen-saver service on the session bus
// (org.freedesktop.ScreenSaver): a desktop whose own idle watch decides when
// to lock the screen is asked not to while a batch plays, and is asked
// whether its saver (its lock screen) is active. Optional: without a session
// bus, or without the service on it, nothing is asked and nothing fails.
#pragma once

#include <cstdint>
#include <string>

struct sd_bus;

class SessionInhibitor {
public:
    // A call that the service does not answer within this time is given up:
    // the batch must not hang on a desktop service that hangs.
    static constexpr std::uint64_t kCallTimeoutUs = 1'000'000;

    SessionInhibitor() = default;
    ~SessionInhibitor();
    SessionInhibitor(const SessionInhibitor&) = delete;
    SessionInhibitor& operator=(const SessionInhibitor&) = delete;

    // Asks the service to hold off; true when it answered with a cookie.
    // The bus is reached on the first call only: a session without one is
    // not asked again.
    bool Inhibit(const std::string& application, const std::string& reason);
    // Gives the cookie back; nothing when none is held.
    void UnInhibit();
    bool Inhibiting() const { return inhibiting_; }
    // Whether the service says that its saver is active (GetActive); false
    // without the service, or when it does not answer.
    bool SaverActive();

private:
    // The session bus, reached on the first call that needs it; null when
    // there is none.
    sd_bus* Bus();

    sd_bus* bus_ = nullptr;
    bool busTried_ = false;
    bool inhibiting_ = false;
    std::uint32_t cookie_ = 0;
};
