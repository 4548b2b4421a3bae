// SPDX-License-Identifier: MIT
#include "platform/x11/session_inhibitor.h"

#include <systemd/sd-bus.h>

namespace {

// Holds the desktop's screen saver off over D-Bus: Inhibit keeps the cookie that the service
// answers with, and UnInhibit sends the same one back. The calls share one connection, which Bus()
// opens on first use. Each builds a message, waits for the answer up to the time limit, and frees
// what it made whether or not that worked. Inhibit and SaverActive turn a failure into false;
// UnInhibit drops it.
constexpr const char* kService = "org.freedesktop.ScreenSaver";
constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
constexpr const char* kInterface = "org.freedesktop.ScreenSaver";

} // namespace

SessionInhibitor::~SessionInhibitor()
{
    // Must come before the close: it sends the cookie over this connection.
    UnInhibit();
    // Closing the connection also ends, in the service, any inhibition that
    // a timed-out call may have left behind.
    if (bus_ != nullptr) sd_bus_flush_close_unref(bus_);
}

sd_bus* SessionInhibitor::Bus()
{
    if (!busTried_) {
        // Set before the attempt, so that a failure is remembered as well.
        busTried_ = true;
        if (sd_bus_open_user(&bus_) < 0) bus_ = nullptr;
    }
    return bus_;
}

bool SessionInhibitor::Inhibit(const std::string& application, const std::string& reason)
{
    if (inhibiting_) return true;
    if (Bus() == nullptr) return false;
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error{}; // empty, as SD_BUS_ERROR_NULL (a C compound literal)
    // The chain stops at the first step that fails. The pointers not yet filled are then still
    // null, which the unref calls below accept.
    bool answered = sd_bus_message_new_method_call(bus_, &call, kService, kPath, kInterface, "Inhibit") >= 0 &&
                    sd_bus_message_append(call, "ss", application.c_str(), reason.c_str()) >= 0 &&
                    sd_bus_call(bus_, call, kCallTimeoutUs, &error, &reply) >= 0;
    std::uint32_t cookie = 0;
    answered = answered && sd_bus_message_read(reply, "u", &cookie) >= 0;
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    if (answered) {
        inhibiting_ = true;
        cookie_ = cookie;
    }
    return answered;
}

void SessionInhibitor::UnInhibit()
{
    if (!inhibiting_ || bus_ == nullptr) return;
    // Cleared before the call, whatever its outcome: a cookie is sent back once, and a service
    // that does not answer is not asked again by the destructor.
    inhibiting_ = false;
    sd_bus_error error{}; // empty, as SD_BUS_ERROR_NULL (a C compound literal)
    sd_bus_message* reply = nullptr;
    sd_bus_message* call = nullptr;
    if (sd_bus_message_new_method_call(bus_, &call, kService, kPath, kInterface, "UnInhibit") >= 0 &&
        sd_bus_message_append(call, "u", cookie_) >= 0)
        sd_bus_call(bus_, call, kCallTimeoutUs, &error, &reply);
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
}

bool SessionInhibitor::SaverActive()
{
    if (Bus() == nullptr) return false;
    sd_bus_error error{}; // empty, as SD_BUS_ERROR_NULL (a C compound literal)
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    // sd-bus writes a "b" value as an int; a C++ bool would be too small for it.
    int active = 0;
    const bool answered = sd_bus_message_new_method_call(bus_, &call, kService, kPath, kInterface, "GetActive") >= 0 &&
                          sd_bus_call(bus_, call, kCallTimeoutUs, &error, &reply) >= 0 &&
                          sd_bus_message_read(reply, "b", &active) >= 0;
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    return answered && active != 0;
}
