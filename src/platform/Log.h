#pragma once
// The debug log: one line per message on stderr (tests can capture it).
#include <functional>
#include <string>
#include <string_view>

namespace tt {

// Writes one line; embedded newlines are replaced so a message never spans lines.
void Log(std::string_view line);

// A line that reports a fault (a caught error, a missing asset, a bad file): logged
// like any other, and also handed to the error hook, which the tests fail on.
void LogError(std::string_view line);
using ErrorHook = std::function<void(std::string_view)>;
void SetErrorHook(ErrorHook hook);

// Tests and the --trace option hook the log; nullptr restores stderr.
using LogSink = std::function<void(std::string_view)>;
void SetLogSink(LogSink sink);

// --trace: one line per scene load, clip started or stopped, and pointer press.
bool TraceEnabled();
void SetTrace(bool on);
void Trace(std::string_view line);  // logs "trace: <game seconds> <line>" when tracing

}  // namespace tt
