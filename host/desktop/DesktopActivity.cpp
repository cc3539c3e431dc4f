/*
 * Acts as the phone host for a desktop run. Most calls from the game are first noted in calls_,
 * then passed to the ad simulator, written to host.log or turned into a started program. Analytics
 * events take their own path, into a list and a file of JSON lines. Answers to ad requests come
 * only from update, which moves the simulator's clock, so it has to be called regularly while the
 * game runs.
 */
#include "host/desktop/DesktopActivity.h"

#include "engine/io/Json.h"
#include "engine/system/Services.h"
#include "host/desktop/AdSimulator.h"
#include "host/desktop/UrlPolicy.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

// True means that the opener process was started, not that a page appeared. The address is checked
// before the platform split, so a refusal is the same on both.
bool launchUrlOpener(const std::string& program, const std::string& address) {
    if (!isOpenableUrl(address)) {
        engine::logWarn("host", "refused to open an address that is not a plain http(s) address");
        return false;
    }
#ifdef __EMSCRIPTEN__
    // A page starts no programs; the browser's host opens pages itself (openPage).
    engine::logWarn("host", "cannot start " + program + " in a browser");
    return false;
#else
    // An argument vector and no shell: the address reaches the opener as one argument.
    std::string prog = program, arg = address;
    // The argument array wants writable characters, hence the local copies of both strings, and a
    // null pointer marks its end.
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so the message is built from rc and not from
    // errno.
    if (rc != 0) {
        engine::logWarn("host", "cannot start " + program + ": " + std::strerror(rc));
        return false;
    }
    // A child that has ended stays in the process table until someone waits for it. The detached
    // thread does that without holding up the game, and takes pid by copy because this function
    // returns first. A wait interrupted by a signal is tried again.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
#endif
}

DesktopActivity::DesktopActivity(AdsMode mode, std::string dataDir, int fillPercent,
                                 double latencySeconds, bool opensPages)
    : mode_(mode), dataDir_(std::move(dataDir)), opensPages_(opensPages),
      simulator_(new AdSimulator(mode, fillPercent, latencySeconds)) {}

DesktopActivity::~DesktopActivity() {
    // The simulator's destructor also removes an ad still on screen, without calling the cover
    // hook or telling the game how the ad ended.
    delete simulator_;
}

// The third field tells a call without an argument from one given an empty text, since both store
// an empty string.
void DesktopActivity::record(const std::string& call, const std::string* arg) {
    calls_.push_back({call, arg ? *arg : std::string(), arg != nullptr});
}

void DesktopActivity::writeHostLog(const std::string& line) {
    std::ofstream log(dataDir_ + "/host.log", std::ios::app);
    // Escaping keeps one call on one line even if an address contains a line feed. When the file
    // cannot be opened, the line still goes to the engine's log.
    if (log)
        log << engine::escapeControlCharacters(line) << '\n';
    engine::logInfo("host", line);
}

void DesktopActivity::requestInterstitial() {
    record("requestInterstitial");
    simulator_->requestInterstitial();
}

void DesktopActivity::showInterstitial() {
    record("showInterstitial");
    simulator_->showInterstitial();
}

void DesktopActivity::requestOffers() {
    record("requestOffers");
    simulator_->requestVideo();
}

void DesktopActivity::showOffers() {
    record("showOffers");
    simulator_->showVideo();
}

void DesktopActivity::openUrl(const std::string& address) {
    record("openUrl", &address);
    if (!opensPages_) {
        writeHostLog((isOpenableUrl(address) ? "would open " : "refused to open ") + address);
        return;
    }
    if (openPage(address))
        writeHostLog("opened " + address);
}

bool DesktopActivity::openPage(const std::string& address) {
    return launchUrlOpener("xdg-open", address);
}

void DesktopActivity::invite() {
    record("invite");
    writeHostLog("invitation requested");
}

void DesktopActivity::checkRate() {
    record("checkRate");
    writeHostLog("rating prompt requested");
}

void DesktopActivity::consentGDPR() {
    record("consentGDPR");
    writeHostLog("consent requested");
}

std::string analyticsEventLine(const std::string& name,
                               const FullActivity::Parameters& parameters) {
    engine::JsonValue event = engine::JsonValue::object();
    event["name"] = name;
    engine::JsonValue params = engine::JsonValue::object();
    for (auto& [key, value] : parameters)
        params[key] = value;
    // Parameters sit in an object of their own, so one called "name" cannot overwrite the event's
    // name.
    event["params"] = params;
    return event.dump();
}

void DesktopActivity::sendFlurryMap(const std::string& name, const Parameters& parameters) {
    // Kept in memory before the file is tried, so the event is still there when the write fails.
    analytics_.push_back({name, parameters});
    std::ofstream out(dataDir_ + "/analytics.jsonl", std::ios::app);
    if (out)
        out << analyticsEventLine(name, parameters) << '\n';
    else
        engine::logWarn("host", "cannot write analytics.jsonl in " + dataDir_);
}

void DesktopActivity::update(float dt) {
    simulator_->update(dt);
}

bool DesktopActivity::isAdShown() const {
    return simulator_->isShown();
}

bool DesktopActivity::closeAdAsItsControl() {
    return simulator_->closeAsItsControl();
}

void DesktopActivity::setAdCoverHook(std::function<void(bool covered)> hook) {
    simulator_->setCoverHook(std::move(hook));
}
