#include "NativeInterface.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/engine.h"

namespace {

void callActivity(const char* method, const char* signature, const std::vector<engine::BridgeArg>& args) {
    // Not found means the activity has no such method: nothing happens, and nobody is told.
    engine::callStaticVoid(NativeInterface::kActivityClass, method, signature, args);
}

// Truncation toward zero; values a 64-bit integer cannot hold saturate instead of being undefined.
int64_t truncateScore(float score) {
    if (std::isnan(score)) return 0;
    const double t = std::trunc(double(score));
    if (t >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (t <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return int64_t(t);
}

}  // namespace

void NativeInterface::OpenURL(const char* url) {
    engine::logLine("%s, str : %s", kOpenUrlMethod, url ? url : "(null)");
    if (!url) return;
    callActivity(kOpenUrlMethod, kOpenUrlSignature, {engine::BridgeArg::string(url)});
}

void NativeInterface::SaveImageToGallery() { callActivity(kSaveMethod, kSaveSignature, {}); }

void NativeInterface::OpenShareActivityWithScore(float score) {
    callActivity(kShareMethod, kShareSignature, {engine::BridgeArg::int64(truncateScore(score))});
}

void NativeInterface::nativeImageDownloaded(bool copied) {
    engine::logLine("nativeImageDownloaded : flag : %d", copied ? 1 : 0);
    // A report that comes while the game ends (a save finished at exit) has no screen to show on.
    if (engine::Stage::instance().isShuttingDown()) {
        engine::logLine("nativeImageDownloaded: the game is ending; no message shown");
        return;
    }
    if (copied) {
        engine::MessageBox::show("Image has been downloaded to /glimmerloft directory in your SD Card...",
                                 "Image Downloaded...");
    } else {
        engine::MessageBox::show("There is some problem in downloading the Image. Please try after some time.", "");
    }
}

#if defined(__ANDROID__) || defined(GLIMMER_JNI)
#include <jni.h>

// Bound by the VM by its name to AppActivity's native method nativeImageDownloaded(boolean). The
// activity calls it from a thread of its own, so the report is handed to the game thread: the
// log line and the message box come at the start of the next frame.
extern "C" JNIEXPORT void JNICALL Java_com_vmo_glimmerloft_AppActivity_nativeImageDownloaded(JNIEnv*, jobject,
                                                                                              jboolean flag) {
    const bool copied = flag != JNI_FALSE;
    engine::postToGameThread([copied] { NativeInterface::nativeImageDownloaded(copied); });
}
#endif
