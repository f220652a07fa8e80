// UTF-8 to UTF-16 and back through talvo_wstring, against ICU called directly, in one run.

#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <benchmark/benchmark.h>

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <string>

using Talvo::Support::ENC_UTF8;
using Talvo::Support::ENC_ISO_8859_1;
using Talvo::Support::talvo_wstring;

namespace
{
    // Mixed text: mostly ASCII with two- and three-byte characters, as column values are.
    std::string MakeUtf8(size_t in_bytes)
    {
        // The literal is split after \xAC because a hex escape takes in every hex digit that
        // follows, and would swallow the 12. One piece is 24 bytes long.
        const std::string piece = "value_42 caf\xC3\xA9 \xE2\x82\xAC" "12,50 ";
        std::string text;
        // Only whole pieces are added, so no multi-byte character is cut; 'x' fills the rest. For
        // 256 bytes that is 10 pieces and 16 fillers, while 16 bytes hold no piece and are plain
        // ASCII.
        while (text.size() + piece.size() <= in_bytes)
        {
            text += piece;
        }
        text.append(in_bytes - text.size(), 'x');
        return text;
    }

    std::string MakeLatin1(size_t in_bytes)
    {
        std::string text(in_bytes, 'a');
        for (size_t i = 0; i < in_bytes; i += 7)
        {
            // A byte above 0x7F at every seventh position, from the first on, keeps the text from
            // being pure ASCII. Alone it is not valid UTF-8, so this text must be read as Latin-1.
            text[i] = '\xE9';
        }
        return text;
    }

    // Callers pass the size of the narrow text in both directions, so the rates of all benchmarks
    // here count the same bytes.
    void SetCounters(benchmark::State& io_state, size_t in_bytes)
    {
        io_state.SetBytesProcessed(static_cast<int64_t>(io_state.iterations() * in_bytes));
    }
}

// The source is built before the loop; construction and destruction of the wide string are both
// timed.
static void BM_Utf8ToUtf16_TalvoWString(benchmark::State& io_state)
{
    const std::string text = MakeUtf8(static_cast<size_t>(io_state.range(0)));
    for (auto _ : io_state)
    {
        talvo_wstring wide(text.data(), static_cast<talvo_int32>(text.size()), ENC_UTF8);
        benchmark::DoNotOptimize(wide.GetConstBuffer());
    }
    SetCounters(io_state, text.size());
}

static void BM_Utf8ToUtf16_ICU(benchmark::State& io_state)
{
    const std::string text = MakeUtf8(static_cast<size_t>(io_state.range(0)));
    for (auto _ : io_state)
    {
        // The wrapper keeps its text on the heap; so does this baseline.
        icu::UnicodeString* wide = new icu::UnicodeString(
            icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))));
        benchmark::DoNotOptimize(wide->getBuffer());
        // Freed inside the loop because the wrapper's destructor is timed as well.
        delete wide;
    }
    SetCounters(io_state, text.size());
}

static void BM_Utf16ToUtf8_TalvoWString(benchmark::State& io_state)
{
    const std::string text = MakeUtf8(static_cast<size_t>(io_state.range(0)));
    // Widened once outside the loop, so only the way back to UTF-8 is measured.
    const talvo_wstring wide(text.data(), static_cast<talvo_int32>(text.size()), ENC_UTF8);
    for (auto _ : io_state)
    {
        std::string narrow = wide.GetAsAnsiString(ENC_UTF8);
        benchmark::DoNotOptimize(narrow.data());
    }
    SetCounters(io_state, text.size());
}

static void BM_Utf16ToUtf8_ICU(benchmark::State& io_state)
{
    const std::string text = MakeUtf8(static_cast<size_t>(io_state.range(0)));
    const icu::UnicodeString wide = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    for (auto _ : io_state)
    {
        // toUTF8String appends to its target, so each iteration needs an empty string.
        std::string narrow;
        wide.toUTF8String(narrow);
        benchmark::DoNotOptimize(narrow.data());
    }
    SetCounters(io_state, text.size());
}

// A code page that needs a converter: the wrapper's cached converter against opening one per call
// (what plain ucnv code does) and against a converter kept by the caller.
static void BM_Latin1RoundTrip_TalvoWString(benchmark::State& io_state)
{
    const std::string text = MakeLatin1(static_cast<size_t>(io_state.range(0)));
    for (auto _ : io_state)
    {
        // Both directions are timed together, but the bytes are counted once per round trip.
        talvo_wstring wide(text.data(), static_cast<talvo_int32>(text.size()), ENC_ISO_8859_1);
        std::string back = wide.GetAsAnsiString(ENC_ISO_8859_1);
        benchmark::DoNotOptimize(back.data());
    }
    SetCounters(io_state, text.size());
}

static void BM_Latin1RoundTrip_ICUKeptConverter(benchmark::State& io_state)
{
    const std::string text = MakeLatin1(static_cast<size_t>(io_state.range(0)));
    UErrorCode status = U_ZERO_ERROR;
    // Opened once before the loop and used for both directions, so the cost of opening it stays
    // out of the timing.
    UConverter* converter = ucnv_open("latin1", &status);
    for (auto _ : io_state)
    {
        icu::UnicodeString* wide = new icu::UnicodeString(text.data(), static_cast<int32_t>(text.size()), converter, status);
        // Latin-1 needs one byte per UTF-16 unit, so two per unit and one more leave room to
        // spare, also for a terminator: 16 characters get 33 bytes. The string is then cut to the
        // count that extract returns.
        std::string back(static_cast<size_t>(wide->length()) * 2 + 1, '\0');
        const int32_t written = wide->extract(&back[0], static_cast<int32_t>(back.size()), converter, status);
        back.resize(static_cast<size_t>(written));
        benchmark::DoNotOptimize(back.data());
        delete wide;
    }
    ucnv_close(converter);
    SetCounters(io_state, text.size());
}

// Sizes are in bytes of narrow text. A wrapper benchmark and its ICU counterpart must keep the
// same list, or their results cannot be compared size by size.
BENCHMARK(BM_Utf8ToUtf16_TalvoWString)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536);
BENCHMARK(BM_Utf8ToUtf16_ICU)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536);
BENCHMARK(BM_Utf16ToUtf8_TalvoWString)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536);
BENCHMARK(BM_Utf16ToUtf8_ICU)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536);
BENCHMARK(BM_Latin1RoundTrip_TalvoWString)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536);
BENCHMARK(BM_Latin1RoundTrip_ICUKeptConverter)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536);
