#pragma once
// One diagnostic record of a handle.

#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/SQLState.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace ODBC
{
    struct DiagRecord
    {
        /// The record's own copy of its text.
        Support::talvo_wstring m_ownMessage;
        /// The text reported: m_ownMessage, or a text the manager owns (the cached truncation
        /// message) that outlives the record.
        const Support::talvo_wstring* m_message = &m_ownMessage;
        talvo_int64 m_rowNumber = 0;
        talvo_int32 m_columnNumber = 0;
        Support::DiagState m_diagState = Support::DIAG_GENERAL_WARNING;
        /// As reported: already translated for ODBC 2 applications.
        Support::SQLState m_sqlState;
        talvo_int32 m_rank = 0;
        talvo_int32 m_nativeErrorCode = 0;

        DiagRecord() = default;
        DiagRecord(const DiagRecord&) = delete;
        DiagRecord& operator=(const DiagRecord&) = delete;

        void InitializeRecord(
            talvo_int64 in_rowNumber,
            talvo_int32 in_columnNumber,
            Support::DiagState in_diagState,
            const Support::SQLState& in_sqlState,
            talvo_int32 in_nativeErrorCode,
            const Support::talvo_wstring& in_message,
            bool in_copy)
        {
            m_rowNumber = in_rowNumber;
            m_columnNumber = in_columnNumber;
            m_diagState = in_diagState;
            m_sqlState = in_sqlState;
            m_nativeErrorCode = in_nativeErrorCode;
            if (in_copy)
            {
                m_ownMessage = in_message;
                m_message = &m_ownMessage;
            }
            else
            {
                m_message = &in_message;
            }
        }
    };
}
}
