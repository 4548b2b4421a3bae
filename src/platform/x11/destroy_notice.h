// SPDX-License-Identifier: MIT
// Telling, from an event of the X connection a toolkit reads (an
// xcb_generic_event_t), that a window was destroyed under its program: by
// a window manager's "destroy", a task killer or any other client. A
// program that keeps only the events it expects never learns that its
// window is gone and goes on without it.
#pragma once

#include <cstdint>

// True when the event is the DestroyNotify of that window (an X window id).
bool IsDestroyNoticeOf(const void* xcbEvent, std::uint32_t window);
