#pragma once
// Scanner and parser of interval literals: a reentrant scanner over an in-memory buffer and a
// parser of the literal grammar whose actions fill the context's IntervalData. Both are written
// by hand with the interface a scanner and parser generator would give them.

#include "Support/PlatformAbstraction/span.h"

#include <cstddef>

namespace Talvo
{
namespace Support
{
class IntervalParserContext;
}
}  // namespace Talvo

/// Token codes; single characters are their own codes.
enum talvo_interval_parser_tokentype
{
    YEAR_T = 258,
    MONTH_T = 259,
    DAY_T = 260,
    HOUR_T = 261,
    MINUTE_T = 262,
    SECOND_T = 263,
    TO_T = 264,
    INTERVAL_T = 265,
    INTERVALVALUE_T = 266,
    PRECISION_T = 267
};

/// Semantic value passed from scanner to parser: a precision's value or a string token's text
/// (quotes included).
struct TALVO_INTERVAL_PARSER_STYPE
{
    int m_integer;
    talvo_thirdparty_zrk::span<const char> m_text;
};

/// When non-zero the parser traces every token it reads to the standard error stream.
extern int talvo_interval_parser_debug;

/// Parses the scanner's buffer; 0 on success, 1 on a syntax error.
int talvo_interval_parser_parse(Talvo::Support::IntervalParserContext* in_context);

/// Reads the next token (0 at the end of the buffer) and its semantic value.
int talvo_interval_parser_lex(TALVO_INTERVAL_PARSER_STYPE* out_value, void* in_scanner,
                              Talvo::Support::IntervalParserContext* in_context);

/// Error hook: "syntax error" is left to the caller's false result; any other message throws a
/// talvo_wstring "Talvo::Support::IntervalParser::Parse() failed: <message>".
void talvo_interval_parser_error(Talvo::Support::IntervalParserContext* in_context,
                                 const char* in_message);

/// Creates a scanner whose extra data is in_context; returns 0 on success.
int talvo_interval_parser_lex_init_extra(Talvo::Support::IntervalParserContext* in_context,
                                         void** out_scanner);

/// Destroys a scanner and its buffers; returns 0 on success.
int talvo_interval_parser_lex_destroy(void* in_scanner);

/// Points the scanner at a buffer whose last two bytes are NUL (they end the input); returns the
/// buffer handle, or null when the buffer does not end so.
void* talvo_interval_parser__scan_buffer(char* in_base, size_t in_size, void* in_scanner);

/// Releases a buffer handle of talvo_interval_parser__scan_buffer.
void talvo_interval_parser__delete_buffer(void* in_buffer, void* in_scanner);
