/*
 * Defines the constructors of the callback errors, which add no logic of their own and pass their
 * arguments down to ErrorException. CallbackException fixes the state at DIAG_GENERAL_ERROR and
 * the four subclasses go through it, so they share that state and differ in C++ type alone. A
 * handler that wants to tell them apart must therefore list the subclasses before
 * CallbackException.
 */
#include "Support/Exceptions/CallbackException.h"

namespace Talvo
{
namespace DSI
{
    using Support::talvo_wstring;

    CallbackException::CallbackException(
        talvo_int32 in_componentId,
        const talvo_wstring& in_messageKey,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) :
        ErrorException(Support::DIAG_GENERAL_ERROR, in_componentId, in_messageKey, in_rowNumber, in_columnNumber)
    {
    }

    // Takes a ready-made diagnostic in place of a component id and message key; the subclasses
    // below all build on the other constructor.
    CallbackException::CallbackException(
        const Support::LocalizableDiagnostic& in_diagnostic,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) :
        ErrorException(Support::DIAG_GENERAL_ERROR, in_diagnostic, in_rowNumber, in_columnNumber)
    {
    }

    BadStateException::BadStateException(
        talvo_int32 in_componentId,
        const talvo_wstring& in_messageKey,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) :
        CallbackException(in_componentId, in_messageKey, in_rowNumber, in_columnNumber)
    {
    }

    // Takes no row or column, so the base constructor's defaults NO_ROW_NUMBER and
    // NO_COLUMN_NUMBER apply.
    NoDataInputParamException::NoDataInputParamException(talvo_int32 in_componentId, const talvo_wstring& in_messageKey) :
        CallbackException(in_componentId, in_messageKey)
    {
    }

    ReadFromOutputParamException::ReadFromOutputParamException(
        talvo_int32 in_componentId,
        const talvo_wstring& in_messageKey,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) :
        CallbackException(in_componentId, in_messageKey, in_rowNumber, in_columnNumber)
    {
    }

    WriteToDefaultParamException::WriteToDefaultParamException(
        talvo_int32 in_componentId,
        const talvo_wstring& in_messageKey,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) :
        CallbackException(in_componentId, in_messageKey, in_rowNumber, in_columnNumber)
    {
    }

    WriteToInputParamException::WriteToInputParamException(
        talvo_int32 in_componentId,
        const talvo_wstring& in_messageKey,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) :
        CallbackException(in_componentId, in_messageKey, in_rowNumber, in_columnNumber)
    {
    }
}
}
