#pragma once
// Errors that callback objects of the ODBC layer raise towards the data store.

#include "Support/Exceptions/ErrorException.h"

namespace Talvo
{
namespace DSI
{
    /// A callback refused an operation (DIAG_GENERAL_ERROR). The data store may catch the
    /// subclasses by type to learn which operation was refused.
    class CallbackException : public Support::ErrorException
    {
    public:
        CallbackException(
            talvo_int32 in_componentId,
            const Support::talvo_wstring& in_messageKey,
            talvo_int64 in_rowNumber = Support::NO_ROW_NUMBER,
            talvo_int32 in_columnNumber = Support::NO_COLUMN_NUMBER);

        CallbackException(
            const Support::LocalizableDiagnostic& in_diagnostic,
            talvo_int64 in_rowNumber = Support::NO_ROW_NUMBER,
            talvo_int32 in_columnNumber = Support::NO_COLUMN_NUMBER);
    };

    /// The parameter source is in a state that does not allow the operation.
    class BadStateException : public CallbackException
    {
    public:
        BadStateException(
            talvo_int32 in_componentId,
            const Support::talvo_wstring& in_messageKey,
            talvo_int64 in_rowNumber = Support::NO_ROW_NUMBER,
            talvo_int32 in_columnNumber = Support::NO_COLUMN_NUMBER);
    };

    /// An input parameter has no data.
    class NoDataInputParamException : public CallbackException
    {
    public:
        NoDataInputParamException(talvo_int32 in_componentId, const Support::talvo_wstring& in_messageKey);
    };

    /// A read from an output-only parameter.
    class ReadFromOutputParamException : public CallbackException
    {
    public:
        ReadFromOutputParamException(
            talvo_int32 in_componentId,
            const Support::talvo_wstring& in_messageKey,
            talvo_int64 in_rowNumber = Support::NO_ROW_NUMBER,
            talvo_int32 in_columnNumber = Support::NO_COLUMN_NUMBER);
    };

    /// A write to a parameter that takes its DEFAULT value.
    class WriteToDefaultParamException : public CallbackException
    {
    public:
        WriteToDefaultParamException(
            talvo_int32 in_componentId,
            const Support::talvo_wstring& in_messageKey,
            talvo_int64 in_rowNumber = Support::NO_ROW_NUMBER,
            talvo_int32 in_columnNumber = Support::NO_COLUMN_NUMBER);
    };

    /// A write to an input-only parameter.
    class WriteToInputParamException : public CallbackException
    {
    public:
        WriteToInputParamException(
            talvo_int32 in_componentId,
            const Support::talvo_wstring& in_messageKey,
            talvo_int64 in_rowNumber = Support::NO_ROW_NUMBER,
            talvo_int32 in_columnNumber = Support::NO_COLUMN_NUMBER);
    };
}
}
