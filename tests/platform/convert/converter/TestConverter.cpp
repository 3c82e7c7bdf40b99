// A converter for the host's tests. What it does is read from the file it is given:
//   line 1 "TESTCONV <mode>", the rest is the RTF to deliver.
//   modes: ok (delivered in 1000-byte chunks), partial (half delivered, then code -3),
//          fail (nothing delivered, code -3), notext (IsFormatCorrect32 answers -6, no text),
//          overrun (hands the output callback more bytes than the block holds),
//          wait (first calls the output callback WaitCalls times with no bytes, as a converter
//          does while another program works, stopping at a non-zero answer; then as ok),
//          hang (delivers half, then waits as a converter whose program never ends: the output
//          callback with no bytes every 10 ms until it answers non-zero, which it returns, or
//          until HangMs have passed: -22).
// Anything else is not in its format (-5, with a text). Exports write "class=", "calls=" and
// "first=" lines and then the RTF; the class "FailExport" fails with -7 and writes nothing; the
// class "Wait" calls the input callback WaitCalls times more after its 0 and writes "after=" with
// the sum of those answers (or returns the first negative one); the class "Hang" waits after its 0
// as the import's hang mode does, and writes nothing.
// Built in variants: TESTCONV_MINIMAL (only the required entry points), TESTCONV_INIT_FAILS,
// TESTCONV_NO_REQUIRED (no ForeignToRtf32).
#include "platform/convert/ConverterAbi.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <cstring>
#include <string>

#define EXPORT extern "C" __attribute__((visibility("default")))

// Read by the tests through their own handle on the library.
extern "C" {
__attribute__((visibility("default"))) int TestConverterUninitCalls = 0;
__attribute__((visibility("default"))) int TestConverterInitCalls = 0;
__attribute__((visibility("default"))) char TestConverterModule[1024] = {};
__attribute__((visibility("default"))) uintptr_t TestConverterOwner = 0;
}

namespace {

constexpr int WaitCalls = 5;
constexpr int HangMs = 20000;

// Calls the callback with nothing to hand over every 10 ms, as a converter waiting on a program
// that never ends; its first non-zero answer, or -22 after HangMs.
int16_t Hang(mt_conv_callback callback)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(HangMs);
    while (std::chrono::steady_clock::now() < until) {
        const int32_t r = callback(0, 0);
        if (r != 0)
            return int16_t(r);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return MT_CONV_ERR_TOOL_TIMEOUT;
}

bool ReadFile(const char* path, std::string& out)
{
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    char buf[4096];
    size_t n;
    out.clear();
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    std::fclose(f);
    return true;
}

// The mode and the payload; false when the file is not ours.
bool Parse(const char* path, std::string& mode, std::string& payload)
{
    std::string all;
    if (!ReadFile(path, all) || all.compare(0, 9, "TESTCONV ") != 0)
        return false;
    const size_t eol = all.find('\n');
    mode = all.substr(9, eol == std::string::npos ? std::string::npos : eol - 9);
    payload = eol == std::string::npos ? std::string() : all.substr(eol + 1);
    return true;
}

[[maybe_unused]] int16_t Deliver(const std::string& rtf, size_t upTo, mt_conv_transfer* buffer, mt_conv_callback output)
{
    for (size_t pos = 0; pos < upTo;) {
        const size_t n = std::min<size_t>({size_t(1000), upTo - pos, size_t(buffer->Capacity)});
        std::memcpy(buffer->Data, rtf.data() + pos, n);
        const int32_t r = output(int32_t(n), int32_t(pos * 100 / rtf.size()));
        if (r != 0)
            return int16_t(r);
        pos += n;
    }
    return 0;
}

} // namespace

EXPORT int32_t InitConverter32(uintptr_t owner, const char* module)
{
    ++TestConverterInitCalls;
    TestConverterOwner = owner;
    std::snprintf(TestConverterModule, sizeof TestConverterModule, "%s", module ? module : "");
#ifdef TESTCONV_INIT_FAILS
    return 0;
#else
    return 1;
#endif
}

EXPORT int16_t IsFormatCorrect32(const mt_conv_text* fileName, mt_conv_text* className)
{
    std::string mode, payload;
    if (!Parse(fileName->Data, mode, payload))
        return MT_CONV_ERR_WRONG_FORMAT;
    if (mode == "notext")
        return -6;
    std::snprintf(className->Data, size_t(className->Capacity), "%s", "TestClass");
    return MT_CONV_FORMAT_OK;
}

#ifndef TESTCONV_NO_REQUIRED
EXPORT int16_t ForeignToRtf32(const mt_conv_text* fileName, void*, mt_conv_transfer* buffer,
                              const mt_conv_text*, const mt_conv_text*, mt_conv_callback output)
{
    std::string mode, payload;
    if (!Parse(fileName->Data, mode, payload))
        return MT_CONV_ERR_WRONG_FORMAT;
    if (mode == "fail")
        return -3;
    if (mode == "partial") {
        const int16_t r = Deliver(payload, payload.size() / 2, buffer, output);
        return r != 0 ? r : int16_t(-3);
    }
    if (mode == "overrun")
        return int16_t(output(buffer->Capacity + 1, 0));
    if (mode == "hang") {
        const int16_t r = Deliver(payload, payload.size() / 2, buffer, output);
        return r != 0 ? r : Hang(output);
    }
    if (mode == "wait") {
        for (int i = 0; i < WaitCalls; ++i) {
            const int32_t r = output(0, 0);
            if (r != 0)
                return int16_t(r);
        }
    }
    return Deliver(payload, payload.size(), buffer, output);
}
#endif

#ifndef TESTCONV_MINIMAL
EXPORT void UninitConverter(void) { ++TestConverterUninitCalls; }

EXPORT int16_t RtfToForeign32(const mt_conv_text* fileName, void*, mt_conv_transfer* buffer,
                              const mt_conv_text* className, mt_conv_callback input)
{
    if (std::strcmp(className->Data, "FailExport") == 0)
        return -7;
    std::string rtf;
    int calls = 0;
    int32_t first = 0;
    for (;;) {
        const int32_t n = input(0, 0);
        if (calls++ == 0)
            first = n;
        if (n < 0)
            return int16_t(n);
        if (n == 0)
            break;
        rtf.append(reinterpret_cast<const char*>(buffer->Data), size_t(n));
    }
    if (std::strcmp(className->Data, "Hang") == 0)
        return Hang(input);
    const bool wait = std::strcmp(className->Data, "Wait") == 0;
    int32_t after = 0;
    for (int i = 0; wait && i < WaitCalls; ++i) {
        const int32_t n = input(0, 0);
        if (n < 0)
            return int16_t(n);
        after += n;
    }
    FILE* f = std::fopen(fileName->Data, "wb");
    if (!f)
        return MT_CONV_ERR_WRITE_OUTPUT;
    std::fprintf(f, "class=%s\ncalls=%d\nfirst=%d\n", className->Data, calls, int(first));
    if (wait)
        std::fprintf(f, "after=%d\n", int(after));
    std::fwrite(rtf.data(), 1, rtf.size(), f);
    std::fclose(f);
    return 0;
}

EXPORT int32_t CchFetchLpszError(int32_t code, char* text, int32_t size)
{
    if (code != MT_CONV_ERR_WRONG_FORMAT)
        return 0;
    std::snprintf(text, size_t(size), "%s", "This is not a test converter file.");
    return 1;
}

EXPORT int32_t RegisterApp(uint32_t, void*) { return 0; }
EXPORT int32_t GetReadNames(mt_conv_text*, mt_conv_text*, mt_conv_text*) { return 0; }
EXPORT int32_t GetWriteNames(mt_conv_text*, mt_conv_text*, mt_conv_text*) { return 0; }
EXPORT int32_t FRegisterConverter(void*) { return 0; }
#endif
