/*
 * Sends log lines, errors and traces through Log, which hands each one to the installed sink or,
 * with none set, to stderr; LogError then also calls the error hook.
 */
#include "platform/Log.h"

#include <cstdio>

#include "platform/Engine.h"

namespace tt {
namespace {
// A function-local static is built on first use, so a line logged while another file's statics are
// being set up still finds it ready.
LogSink& Sink() {
  static LogSink sink;
  return sink;
}
}  // namespace

void Log(std::string_view line) {
  std::string one(line);
  for (char& c : one) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  if (Sink()) {
    Sink()(one);
    return;
  }
  std::fprintf(stderr, "%s\n", one.c_str());
}

void SetLogSink(LogSink sink) { Sink() = std::move(sink); }

namespace {
ErrorHook& Hook() {
  static ErrorHook hook;
  return hook;
}
}  // namespace

void LogError(std::string_view line) {
  Log(line);
  if (Hook()) Hook()(line);
}

void SetErrorHook(ErrorHook hook) { Hook() = std::move(hook); }

namespace {
bool tracing = false;
}
bool TraceEnabled() { return tracing; }
void SetTrace(bool on) { tracing = on; }
void Trace(std::string_view line) {
  if (!tracing) return;
  // The game time first, so that clip order, overlaps and waits read from the trace.
  char at[32];
  std::snprintf(at, sizeof at, "trace: %.3f ", Engine::Get().unscaledNow);
  std::string l = at;
  l.append(line);
  Log(l);
}

}  // namespace tt
