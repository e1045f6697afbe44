// Test-only natives for the JVM test of the shipped library (class
// pinwheel.jvmtest.SdlProbe): it runs SDL_main as SDL's activity would, pushes
// SDL events into it, reads the Android log, reads and seeds the store file,
// and answers the stand-in SDL activity's hint query. It links
// the shipped library only for SDL_main, its one C entry; everything else it
// reaches is SDL's, liblog's and SQLite's.
#include <SDL.h>
#include <android/log.h>
#include <jni.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "JniText.h"

namespace {

struct Captured {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> lines;
};

Captured& captured() {
    static Captured* c = new Captured();  // never freed: the logger may run at exit
    return *c;
}

char priorityLetter(int priority) {
    switch (priority) {
        case ANDROID_LOG_VERBOSE:
            return 'V';
        case ANDROID_LOG_DEBUG:
            return 'D';
        case ANDROID_LOG_INFO:
            return 'I';
        case ANDROID_LOG_WARN:
            return 'W';
        case ANDROID_LOG_ERROR:
            return 'E';
        default:
            return '?';
    }
}

void logger(const __android_logger_data* data, const char* message) {
    std::string line = std::string(1, priorityLetter(data->priority)) + "/" +
                       (data->tag ? data->tag : "") + ": " + (message ? message : "");
    Captured& c = captured();
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        c.lines.push_back(line);
    }
    c.changed.notify_all();
}

using jni_probe::text;

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

// The thread that ran SDL_main last.
std::atomic<std::thread::id>& lastMainThread() {
    static std::atomic<std::thread::id> id{std::thread::id()};
    return id;
}

void push(SDL_Event& event) {
    event.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_pinwheel_jvmtest_SdlProbe_captureLog(JNIEnv*, jclass) {
    __android_log_set_minimum_priority(ANDROID_LOG_VERBOSE);
    __android_log_set_logger(&logger);
}

JNIEXPORT void JNICALL Java_pinwheel_jvmtest_SdlProbe_clearLog(JNIEnv*, jclass) {
    std::lock_guard<std::mutex> lock(captured().mutex);
    captured().lines.clear();
}

JNIEXPORT jstring JNICALL Java_pinwheel_jvmtest_SdlProbe_logLines(JNIEnv* env, jclass) {
    std::string all;
    {
        std::lock_guard<std::mutex> lock(captured().mutex);
        for (const std::string& line : captured().lines) all += line + "\n";
    }
    return env->NewStringUTF(all.c_str());
}

// Waits for the line to be logged (a condition wait, no polling).
JNIEXPORT jboolean JNICALL Java_pinwheel_jvmtest_SdlProbe_awaitLog(JNIEnv* env, jclass,
                                                                   jstring line, jlong ms) {
    std::string wanted = text(env, line);
    Captured& c = captured();
    std::unique_lock<std::mutex> lock(c.mutex);
    return c.changed.wait_for(lock, std::chrono::milliseconds(ms),
                              [&] { return contains(c.lines, wanted); });
}

// SDL_main on this Java thread, as SDL's activity calls it on its SDLThread.
JNIEXPORT jint JNICALL Java_pinwheel_jvmtest_SdlProbe_runMain(JNIEnv*, jclass) {
    lastMainThread().store(std::this_thread::get_id());
    SDL_SetMainReady();
    char name[] = "main";
    char* argv[] = {name, nullptr};
    return SDL_main(1, argv);
}

// phase: 0 down, 1 motion, 2 up; x and y as fractions of the window.
JNIEXPORT void JNICALL Java_pinwheel_jvmtest_SdlProbe_pushFinger(JNIEnv*, jclass, jint phase,
                                                                 jlong finger, jfloat x, jfloat y) {
    static const Uint32 types[] = {SDL_FINGERDOWN, SDL_FINGERMOTION, SDL_FINGERUP};
    SDL_Event event{};
    event.type = types[phase];
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    event.tfinger.pressure = 1;
    push(event);
}

JNIEXPORT void JNICALL Java_pinwheel_jvmtest_SdlProbe_pushBackButton(JNIEnv*, jclass,
                                                                     jboolean down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    event.key.keysym.sym = SDLK_AC_BACK;
    push(event);
}

// 0 quit, 1 into the background, 2 back to the foreground: as SDL's activity
// sends them when it quits, pauses and resumes.
JNIEXPORT void JNICALL Java_pinwheel_jvmtest_SdlProbe_pushLifecycle(JNIEnv*, jclass, jint what) {
    std::vector<Uint32> types;
    if (what == 0) types = {SDL_QUIT};
    if (what == 1) types = {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND};
    if (what == 2) types = {SDL_APP_WILLENTERFOREGROUND, SDL_APP_DIDENTERFOREGROUND};
    for (Uint32 type : types) {
        SDL_Event event{};
        event.type = type;
        push(event);
    }
}

// SDL's own native behind its activity's back-button check: on a device SDL's
// Android glue has it; here the desktop SDL the game runs on answers.
JNIEXPORT jboolean JNICALL Java_org_libsdl_app_SDLActivity_nativeGetHintBoolean(
    JNIEnv* env, jclass, jstring name, jboolean defaultValue) {
    return SDL_GetHintBoolean(text(env, name).c_str(), defaultValue ? SDL_TRUE : SDL_FALSE)
               ? JNI_TRUE
               : JNI_FALSE;
}

// "key=value" lines of the store file, in key order; "" when it cannot be read.
JNIEXPORT jstring JNICALL Java_pinwheel_jvmtest_SdlProbe_readStore(JNIEnv* env, jclass,
                                                                   jstring path) {
    std::string out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(text(env, path).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv ORDER BY key", -1, &rows, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(rows) == SQLITE_ROW) {
                out += reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
                out += "=" + std::to_string(sqlite3_column_int64(rows, 1)) + "\n";
            }
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
    return env->NewStringUTF(out.c_str());
}

// Sets the value of a key the store file holds, keeping its type, as another
// writer would; false unless the file held the key and took the value.
JNIEXPORT jboolean JNICALL Java_pinwheel_jvmtest_SdlProbe_setStoreValue(JNIEnv* env, jclass,
                                                                        jstring path, jstring key,
                                                                        jint value) {
    sqlite3* db = nullptr;
    bool written = false;
    if (sqlite3_open_v2(text(env, path).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* update = nullptr;
        if (sqlite3_prepare_v2(db, "UPDATE kv SET value = ?2 WHERE key = ?1", -1, &update,
                               nullptr) == SQLITE_OK) {
            std::string name = text(env, key);
            sqlite3_bind_text(update, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(update, 2, value);
            written = sqlite3_step(update) == SQLITE_DONE && sqlite3_changes(db) == 1;
        }
        sqlite3_finalize(update);
    }
    sqlite3_close(db);
    return written;
}

// Whether this thread carries the id of the thread that ran SDL_main last:
// glibc gives a new thread the stack of one that ended, and its id with it.
JNIEXPORT jboolean JNICALL Java_pinwheel_jvmtest_SdlProbe_onTheLastMainThreadsId(JNIEnv*, jclass) {
    return lastMainThread().load() == std::this_thread::get_id();
}

}  // extern "C"
