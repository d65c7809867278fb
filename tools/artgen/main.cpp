// artgen OUT_DIR [--contact PATH] [--jobs N]
// Writes Glimmerloft's default art pack into OUT_DIR and a contact sheet beside it.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <thread>

#include "artgen.h"

// Jobs run on a thread pool and hand their results to one shared Output; the sheets, the report
// and the contact sheet follow once the pool has finished. Returns 0 on success and after --help,
// 1 when a job or a later step fails, 2 for a bad command line.
int main(int argc, char** argv) {
    using namespace artgen;
    std::string outDir, contact, review;
    unsigned jobsN = std::thread::hardware_concurrency();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--contact" && i + 1 < argc) contact = argv[++i];
        else if (a == "--jobs" && i + 1 < argc) jobsN = unsigned(std::atoi(argv[++i]));
        else if (a == "--review" && i + 1 < argc) review = argv[++i];
        else if (a == "-h" || a == "--help") {
            std::printf("usage: artgen OUT_DIR [--contact PATH] [--jobs N] [--review DIR]\n");
            return 0;
        } else if (outDir.empty()) outDir = a;
        else {
            std::fprintf(stderr, "artgen: unexpected argument %s\n", a.c_str());
            return 2;
        }
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: artgen OUT_DIR [--contact PATH] [--jobs N]\n");
        return 2;
    }
    namespace fs = std::filesystem;
    fs::create_directories(outDir);
    if (contact.empty()) contact = (fs::path(outDir).lexically_normal().parent_path() / "art-contact-sheet.png").string();
    // 0 comes from hardware_concurrency when the core count is unknown, and from atoi for "--jobs
    // 0" or text such as "x". Without this the pool would be empty and no job would run.
    if (jobsN == 0) jobsN = 2;

    auto t0 = std::chrono::steady_clock::now();
    std::vector<Job> jobs;
    registerAudio(jobs);  // the music is the longest single job: start it first
    registerDressup(jobs);
    registerMakeup(jobs);
    registerUi(jobs);
    registerParticles(jobs);
    registerMessageBox(jobs);

    Output out(outDir);
    // next++ is atomic, so two workers can't take the same index; each worker ends by drawing an
    // index past the end. Jobs call into out from several threads at once.
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto worker = [&] {
        for (;;) {
            size_t i = next++;
            if (i >= jobs.size() || failed) return;
            // An exception leaving a thread function would end the process through std::terminate.
            // Caught here, it stops further jobs from starting, while those already running
            // finish.
            try {
                jobs[i](out);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "artgen: %s\n", e.what());
                failed = true;
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned k = 0; k < jobsN; ++k) pool.emplace_back(worker);
    // Joined before writeSheets, so the sheets are built only after the last job has handed in its
    // frames.
    for (auto& t : pool) t.join();
    if (failed) return 1;
    try {
        if (!out.writeSheets()) return 1;
        out.report();
        writeContactSheet(out, contact);
        if (!review.empty()) {
            writeReview(review);
            writeDressupReview(out, review);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artgen: %s\n", e.what());
        return 1;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("artgen: wrote %s and the contact sheet %s in %.1f s\n", outDir.c_str(), contact.c_str(), secs);
    cairo_debug_reset_static_data();
    return 0;
}
