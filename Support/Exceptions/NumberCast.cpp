/*
 * Reports integer conversions that do not fit, for the checked-cast templates of the header. The
 * templates find the failed check and pass it here as text; one function then traces and throws,
 * the other writes an abort message for code that must not throw.
 */
#include "Support/Exceptions/NumberCast.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"

#include <cstring>

namespace Talvo
{
namespace Support
{
namespace Impl
{
    // The extern declarations in the header give these constants external linkage; without them a
    // const pointer at namespace scope would be local to this file.
    const char* const NUMBER_CAST_NEGATIVE_TO_UNSIGNED = "trying to assign a negative number to an unsigned type.";
    const char* const NUMBER_CAST_OUTSIDE_BOUND = "due to being outside the bound of the new type.";
    const char* const NUMBER_CAST_OUTSIDE_MAX_BOUND = "due to being outside the maximum bound of the new type.";

namespace
{
    const char* const CAST_FAILED_FORMAT =
        "The cast failed: source value: (%s), source type: (%s), destination type: (%s). Failed Check: (%s).";

    // A null pointer must not reach a %s conversion, strrchr or a string constructor, so it
    // becomes "".
    const char* OrEmpty(const char* in_text)
    {
        return (nullptr == in_text) ? "" : in_text;
    }
}

    void ThrowNumberCastException(
        const char* in_function,
        long in_line,
        const char* in_value,
        const char* in_sourceType,
        const char* in_destinationType,
        const char* in_file,
        const char* in_check)
    {
        talvo_trace(1, OrEmpty(in_function), OrEmpty(in_file), static_cast<int>(in_line), CAST_FAILED_FORMAT,
                    OrEmpty(in_value), OrEmpty(in_sourceType), OrEmpty(in_destinationType), OrEmpty(in_check));

        // The order is part of the message's contract and differs from the argument order: value,
        // source type, destination type, check, function, line, file.
        std::vector<talvo_wstring> parameters;
        parameters.reserve(7);
        parameters.emplace_back(OrEmpty(in_value));
        parameters.emplace_back(OrEmpty(in_sourceType));
        parameters.emplace_back(OrEmpty(in_destinationType));
        parameters.emplace_back(OrEmpty(in_check));
        parameters.emplace_back(OrEmpty(in_function));
        parameters.emplace_back(std::to_string(in_line));
        // The message reaches applications: it names the source file, not the build's path to it
        // (the trace above keeps that).
        const char* file = OrEmpty(in_file);
        // For "src/a/File.cpp" the parameter is "File.cpp"; a name without a slash is used whole.
        const char* slash = std::strrchr(file, '/');
        parameters.emplace_back((nullptr == slash) ? file : slash + 1);
        TALVO_THROW(ErrorException(
            DIAG_GENERAL_ERROR, SUPPORT_ERROR, talvo_wstring(L"NumberCastError"), parameters, NO_ROW_NUMBER, NO_COLUMN_NUMBER));
    }

    // The template of the same name calls this with false after a failed check. For 300 cast from
    // int to unsigned char it passes "300", both type names and the outside-bound text, as 300
    // exceeds 255.
    void ReleaseErrorBehavior(
        bool in_ok,
        const char* in_function,
        long in_line,
        const char* in_value,
        const char* in_sourceType,
        const char* in_destinationType,
        const char* in_file,
        const char* in_check)
    {
        if (in_ok)
        {
            return;
        }
        abort_helper abortHelper(in_function, in_file, static_cast<int>(in_line), CAST_FAILED_FORMAT);
        abortHelper.OutputAbortMessage(
            "The cast failed: source value: (%s), source type: (%s), destination type: (%s). Failed Check: (%s).",
            OrEmpty(in_value), OrEmpty(in_sourceType), OrEmpty(in_destinationType), OrEmpty(in_check));
    }
}
}
}
