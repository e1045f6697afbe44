/*
 * Declares the C functions through which the game questions and informs the page's script. C
 * linkage keeps their names unmangled, so the script's functions can be linked under them.
 */
#pragma once

// The page's side, in page-bridge.js; every call returns at once.
extern "C" {
// Zero when the page lacks the method; WebHost asks this before either call below.
int pinwheel_page_has(const char* method);
void pinwheel_page_call(const char* method);
float pinwheel_page_float(const char* method);
int pinwheel_page_covers();
int pinwheel_page_quits();
void pinwheel_page_fetch(int id, const char* url, int timeoutMs);
void pinwheel_page_persist();
void pinwheel_page_fail(const char* why);
void pinwheel_page_shot(const char* name, const char* path, double seconds);
void pinwheel_page_frame(double frame, double seconds, double updateMs, double drawMs,
                         double presentMs, int shot);
void pinwheel_page_scene(const char* name, double seconds);
void pinwheel_page_ended(int frames);
}
