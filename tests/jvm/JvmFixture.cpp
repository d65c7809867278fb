// Starting the test JVM, catching what it prints, and the counting JNI environment.
#include "JvmFixture.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "engine/engine.h"

#ifndef GLIMMER_JVM_CLASSES
#error "GLIMMER_JVM_CLASSES names the folder of the compiled test activity"
#endif

// The game's library is linked into the test program instead of being a file the JVM opens. When
// the activity loads it by name, the JVM finds it built in through this symbol, and then binds
// the activity's native method by its name in this program, as it would in the library.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_glimmerloft(JavaVM*, void*) { return JNI_VERSION_1_8; }

namespace jvm_testing {

namespace {

// Function-local statics here and in output() are built on first use, so they exist even when the
// VM prints while it is still starting. The VM can print from several of its own threads, hence
// the lock.
std::mutex& outputMutex() {
    static std::mutex m;
    return m;
}

// Callers hold outputMutex() for as long as they use the returned reference.
std::string& output() {
    static std::string s;
    return s;
}

// Every line the VM writes comes here (its warnings included); it is kept and echoed to stderr.
jint JNICALL vmPrint(FILE*, const char* format, va_list args) {
    char buf[4096];
    va_list copy;
    va_copy(copy, args);
    // A message of 5000 characters is cut to the 4095 that fit before the terminator, both on
    // stderr and in the buffer, yet n is still 5000: the full length, as vfprintf would report it.
    const int n = std::vsnprintf(buf, sizeof buf, format, copy);
    va_end(copy);
    if (n < 0) return n;
    std::fputs(buf, stderr);
    std::lock_guard<std::mutex> lock(outputMutex());
    output() += buf;
    return n;
}

// Both pointers are null when the VM could not be started.
struct Vm {
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
};

Vm startVm() {
    Vm started;
    // The options array points into this string, so it has to outlive the JNI_CreateJavaVM call.
    std::string classPath = std::string("-Djava.class.path=") + GLIMMER_JVM_CLASSES;
    JavaVMOption options[] = {
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        // The VM leaves the process's signals (and so the sanitizers' handlers) alone as far as
        // it can; it still needs SIGSEGV for itself and chains to the handler it found.
        {const_cast<char*>("-Xrs"), nullptr},
        {classPath.data(), nullptr},
        {const_cast<char*>("-Xmx64m"), nullptr},
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
        {const_cast<char*>("-XX:-UsePerfData"), nullptr},
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&vmPrint)},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = jint(std::size(options));
    args.options = options;
    // An option this VM does not know makes the start fail, so -Xcheck:jni cannot be dropped
    // silently.
    args.ignoreUnrecognized = JNI_FALSE;
    if (JNI_CreateJavaVM(&started.vm, reinterpret_cast<void**>(&started.env), &args) != JNI_OK) return Vm{};
    return started;
}

// The static runs startVm() once, and a failed start is remembered too: later calls get the same
// null pair instead of a second attempt. A JNIEnv belongs to one thread, so the stored one is
// valid only on the thread that made the first call.
const Vm& theVm() {
    static Vm vm = startVm();
    return vm;
}

constexpr const char* kActivity = "com/vmo/glimmerloft/AppActivity";

}  // namespace

JavaVM* javaVm() { return theVm().vm; }
JNIEnv* mainEnv() { return theVm().env; }

std::string takeVmOutput() {
    std::lock_guard<std::mutex> lock(outputMutex());
    std::string s;
    // Swapping under the lock means a line printed at the same moment lands in this result or in
    // the next one, and is never lost.
    s.swap(output());
    return s;
}

void JvmFixture::SetUp() {
    StageFixture::SetUp();
    env = mainEnv();
    ASSERT_NE(env, nullptr) << "the JVM did not start";
    // Drops what the VM printed while starting or between tests, so that it does not count against
    // this test.
    takeVmOutput();
    jclass cls = env->FindClass(kActivity);
    ASSERT_NE(cls, nullptr) << "the test activity is not on the class path " << GLIMMER_JVM_CLASSES;
    env->CallStaticVoidMethod(cls, env->GetStaticMethodID(cls, "reset", "()V"));
    ASSERT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(cls);
    bridge = std::make_unique<engine::JniBridge>(javaVm());
    engine::setBridgePort(bridge.get());
    engine::setDialogPort(&dialogs);
}

// The ports are cleared first because the bridge and the dialogs are members that die with the
// fixture. GoogleTest runs this even after a fatal failure in SetUp, so env may still be null.
void JvmFixture::TearDown() {
    engine::setBridgePort(nullptr);
    engine::setDialogPort(nullptr);
    if (env) {
        EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
        // The VM outlives the test, so an exception left pending here would spoil the next test's
        // first JNI calls.
        env->ExceptionClear();
        const std::string printed = takeVmOutput();
        EXPECT_EQ(printed, "") << "the JVM printed this during the test";
    }
    StageFixture::TearDown();
}

namespace {

template <typename Read>
auto readStatic(JNIEnv* env, const char* name, const char* sig, Read read) {
    jclass cls = env->FindClass(kActivity);
    jfieldID id = env->GetStaticFieldID(cls, name, sig);
    EXPECT_NE(id, nullptr) << name;
    auto value = read(cls, id);
    env->DeleteLocalRef(cls);
    return value;
}

}  // namespace

jint JvmFixture::staticInt(const char* name) {
    return readStatic(env, name, "I", [&](jclass c, jfieldID id) { return env->GetStaticIntField(c, id); });
}

jlong JvmFixture::staticLong(const char* name) {
    return readStatic(env, name, "J", [&](jclass c, jfieldID id) { return env->GetStaticLongField(c, id); });
}

std::u16string JvmFixture::staticString(const char* name) {
    return readStatic(env, name, "Ljava/lang/String;", [&](jclass c, jfieldID id) {
        auto s = static_cast<jstring>(env->GetStaticObjectField(c, id));
        if (!s) return std::u16string(u"<null>");
        // The length counts UTF-16 units, so a character beyond the basic plane takes two.
        // GetStringRegion copies them into out, which leaves no string buffer to release.
        std::u16string out(size_t(env->GetStringLength(s)), u'\0');
        env->GetStringRegion(s, 0, jsize(out.size()), reinterpret_cast<jchar*>(out.data()));
        env->DeleteLocalRef(s);
        return out;
    });
}

void JvmFixture::setStaticBoolean(const char* name, bool value) {
    readStatic(env, name, "Z", [&](jclass c, jfieldID id) {
        env->SetStaticBooleanField(c, id, value ? JNI_TRUE : JNI_FALSE);
        // readStatic stores the callback's result in a variable, so a callback that only writes
        // must still return something.
        return 0;
    });
}

void JvmFixture::callWithBoolean(const char* name, bool value) {
    jclass cls = env->FindClass(kActivity);
    jmethodID id = env->GetStaticMethodID(cls, name, "(Z)V");
    ASSERT_NE(id, nullptr) << name;
    env->CallStaticVoidMethod(cls, id, value ? JNI_TRUE : JNI_FALSE);
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        ADD_FAILURE() << name << " threw";
    }
    env->DeleteLocalRef(cls);
}

// ---- the counting environment ----

namespace {

struct Counting {
    JavaVM* realVm = nullptr;
    JNIEnv* realEnv = nullptr;
    JNINativeInterface_ table{};
    JNIEnv_ env{};
    JNIInvokeInterface_ vmTable{};
    JavaVM_ vm{};
    long live = 0, made = 0, peak = 0;
};

// JNI functions have fixed signatures with no room for user data, so the wrappers find their state
// here. That allows one CountingJni at a time.
Counting* g_counting = nullptr;

// Wrappers forward to this and ignore the JNIEnv they are given: that one is the counting
// environment, and calling through it would recurse.
JNIEnv* real() { return g_counting->realEnv; }

// Null is no reference, so a failed lookup is not counted. For a class and then a string, live
// goes 1, 2 and back to 0 as both are deleted, while peak stays 2.
template <typename Ref>
Ref made(Ref ref) {
    if (ref) {
        ++g_counting->made;
        ++g_counting->live;
        if (g_counting->live > g_counting->peak) g_counting->peak = g_counting->live;
    }
    return ref;
}

// It ends the program instead of returning, which lets it fill slots of any signature.
extern "C" void unwrappedJniFunction() {
    std::fputs("CountingJni: the bridge called a JNI function the counting table does not wrap\n", stderr);
    std::abort();
}

jclass JNICALL findClass(JNIEnv*, const char* name) { return made(real()->FindClass(name)); }
// A method id is not a reference and needs no release, so it passes through uncounted.
jmethodID JNICALL getStaticMethodId(JNIEnv*, jclass c, const char* name, const char* sig) {
    return real()->GetStaticMethodID(c, name, sig);
}
jstring JNICALL newString(JNIEnv*, const jchar* text, jsize n) { return made(real()->NewString(text, n)); }
jstring JNICALL newStringUtf(JNIEnv*, const char* text) { return made(real()->NewStringUTF(text)); }
// The variadic CallStaticVoidMethod goes through a different slot, which traps; calls have to use
// this array form.
void JNICALL callStaticVoidMethodA(JNIEnv*, jclass c, jmethodID id, const jvalue* args) {
    real()->CallStaticVoidMethodA(c, id, args);
}
jboolean JNICALL exceptionCheck(JNIEnv*) { return real()->ExceptionCheck(); }
void JNICALL exceptionClear(JNIEnv*) { real()->ExceptionClear(); }
void JNICALL exceptionDescribe(JNIEnv*) { real()->ExceptionDescribe(); }
// The returned throwable is itself a new local reference that the caller must delete.
jthrowable JNICALL exceptionOccurred(JNIEnv*) { return made(real()->ExceptionOccurred()); }
void JNICALL deleteLocalRef(JNIEnv*, jobject ref) {
    // Deleting null is left out of the count, matching made().
    if (ref) --g_counting->live;
    real()->DeleteLocalRef(ref);
}
jint JNICALL getVersion(JNIEnv*) { return real()->GetVersion(); }

// The real VM decides the status, so a detached thread still gets JNI_EDETACHED and a null
// environment.
jint JNICALL getEnv(JavaVM*, void** penv, jint version) {
    void* realEnv = nullptr;
    const jint got = g_counting->realVm->GetEnv(&realEnv, version);
    *penv = got == JNI_OK ? static_cast<void*>(&g_counting->env) : nullptr;
    return got;
}

}  // namespace

CountingJni::CountingJni(JavaVM* realVm) {
    auto* c = new Counting;
    c->realVm = realVm;
    // The constructing thread must already be attached, since every wrapper forwards to the
    // environment fetched here.
    realVm->GetEnv(reinterpret_cast<void**>(&c->realEnv), JNI_VERSION_1_6);
    // Every slot traps first; only the wrapped functions below are usable.
    void** slots = reinterpret_cast<void**>(&c->table);
    for (size_t i = 0; i < sizeof(c->table) / sizeof(void*); ++i) slots[i] = reinterpret_cast<void*>(&unwrappedJniFunction);
    // The reserved entries are not functions, so the trap address written by the loop is replaced
    // with null.
    c->table.reserved0 = c->table.reserved1 = c->table.reserved2 = c->table.reserved3 = nullptr;
    c->table.GetVersion = getVersion;
    c->table.FindClass = findClass;
    c->table.GetStaticMethodID = getStaticMethodId;
    c->table.NewString = newString;
    c->table.NewStringUTF = newStringUtf;
    c->table.CallStaticVoidMethodA = callStaticVoidMethodA;
    c->table.ExceptionCheck = exceptionCheck;
    c->table.ExceptionClear = exceptionClear;
    c->table.ExceptionDescribe = exceptionDescribe;
    c->table.ExceptionOccurred = exceptionOccurred;
    c->table.DeleteLocalRef = deleteLocalRef;
    c->env.functions = &c->table;
    // The VM in front hands out the counting environment; attaching is not needed (this thread
    // is attached) and not allowed through it.
    void** vmSlots = reinterpret_cast<void**>(&c->vmTable);
    for (size_t i = 0; i < sizeof(c->vmTable) / sizeof(void*); ++i)
        vmSlots[i] = reinterpret_cast<void*>(&unwrappedJniFunction);
    c->vmTable.reserved0 = c->vmTable.reserved1 = c->vmTable.reserved2 = nullptr;
    c->vmTable.GetEnv = getEnv;
    c->vm.functions = &c->vmTable;
    g_counting = c;
}

// Frees the memory behind vm() and its environment, so no bridge built on them may be used
// afterwards.
CountingJni::~CountingJni() {
    delete g_counting;
    g_counting = nullptr;
}

JavaVM* CountingJni::vm() { return &g_counting->vm; }
long CountingJni::live() const { return g_counting->live; }
long CountingJni::made() const { return g_counting->made; }
long CountingJni::peak() const { return g_counting->peak; }

}  // namespace jvm_testing
