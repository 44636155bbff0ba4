#include "platform/Application.h"

#include <utility>

#include "platform/Log.h"
#include "platform/Url.h"

namespace tt {

namespace {
struct State {
  AppIdentity identity;
  bool touch = false;
  bool cannotQuit = false;
  bool quit = false;
  bool back = false;
  std::string opener = "xdg-open";
  std::vector<std::string> opened;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

RuntimePlatform Application::platform() {
  return S().touch ? RuntimePlatform::Android : RuntimePlatform::Other;
}
void Application::DeclareTouchDevice(bool on) { S().touch = on; }
bool Application::isMobilePlatform() {
  RuntimePlatform p = platform();
  return p == RuntimePlatform::IPhonePlayer || p == RuntimePlatform::Android;
}
void Application::SetIdentity(AppIdentity identity) { S().identity = std::move(identity); }
const AppIdentity& Application::identity() { return S().identity; }
std::string Application::identifier() { return S().identity.packageId; }
std::string Application::storeAddress() { return S().identity.storeAddress; }
void Application::DeclareCannotQuit(bool cannot) { S().cannotQuit = cannot; }
bool Application::canQuit() { return !S().cannotQuit; }

bool Application::OpenURL(const std::string& url) {
  S().opened.push_back(url);
  if (S().opener.empty()) return true;
  return OpenUrl(url, S().opener) > 0;
}

void Application::SetUrlOpener(std::string program) { S().opener = std::move(program); }
const std::vector<std::string>& Application::openedUrls() { return S().opened; }

void Application::Quit() {
  Trace("quit");
  S().quit = true;
}
bool Application::quitRequested() { return S().quit; }
void Application::RequestBack() {
  Trace("back");
  S().back = true;
}
bool Application::TakeBackRequest() { return std::exchange(S().back, false); }
void Application::Reset() {
  S().quit = false;
  S().back = false;
  S().opened.clear();
}

}  // namespace tt
