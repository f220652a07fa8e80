#pragma once
// Converts the value of its operand from the operand's type into the type of the reader's
// buffer, piece by piece. A literal operand is converted once; the diagnostics of that one
// conversion are posted again on every read, as a fresh conversion would post them.

#include "SQLEngine/ETree/Value/ETConvertBase.h"
#include "SQLEngine/ETree/Value/ETUnaryValueExpr.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/IWarningListener.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TypedDataWrapper/DataSource.h"

#include <utility>
#include <vector>

namespace Talvo
{
namespace DSI
{
    class IConnection;
}
namespace Support
{
    class SqlTypeMetadata;
}
namespace SQLEngine
{
    class ETConvert : public ETUnaryValueExpr, public ETConvertBase
    {
    public:
        /// Passes every diagnostic on to the wrapped listener; once caching is on, keeps them
        /// instead, for OutputCachedDiagnostics to post on every read of a cached literal.
        class DiagnosticCache : public Support::IWarningListener
        {
        public:
            explicit DiagnosticCache(Support::IWarningListener& in_listener);

            void StartCaching() { m_isCaching = true; }

            /// Posts the kept diagnostics in the order they came; they stay kept.
            void OutputCachedDiagnostics() const;

            /// Whether a diagnostic was kept.
            bool HasDiagnostics() const;

            std::string GetLocale() override;
            void PostError(Support::DiagState in_state, talvo_int32 in_component, const Support::talvo_wstring& in_key,
                           const std::vector<Support::talvo_wstring>& in_params, talvo_int64 in_row, talvo_int32 in_column) override;
            void PostError(Support::DiagState in_state, talvo_int32 in_component, const Support::talvo_wstring& in_key,
                           talvo_int64 in_row, talvo_int32 in_column) override;
            void PostError(const Support::SQLState& in_state, talvo_int32 in_component, const Support::talvo_wstring& in_key,
                           const std::vector<Support::talvo_wstring>& in_params, talvo_int64 in_row, talvo_int32 in_column) override;
            void PostError(const Support::SQLState& in_state, talvo_int32 in_component, const Support::talvo_wstring& in_key,
                           talvo_int64 in_row, talvo_int32 in_column) override;
            void PostError(const Support::ErrorException& in_error) override;
            void PostPreformattedError(Support::DiagState in_state, talvo_int32 in_native, const Support::talvo_wstring& in_text,
                                       talvo_int64 in_row, talvo_int32 in_column) override;
            void PostPreformattedError(const Support::SQLState& in_state, talvo_int32 in_native,
                                       const Support::talvo_wstring& in_text, talvo_int64 in_row, talvo_int32 in_column) override;
            void PostPreformattedWarning(Support::DiagState in_state, talvo_int32 in_native, const Support::talvo_wstring& in_text,
                                         talvo_int64 in_row, talvo_int32 in_column) override;
            void PostPreformattedWarning(const Support::SQLState& in_state, talvo_int32 in_native,
                                         const Support::talvo_wstring& in_text, talvo_int64 in_row, talvo_int32 in_column) override;
            void PostWarning(Support::DiagState in_state, talvo_int32 in_component, const Support::talvo_wstring& in_key,
                             talvo_int64 in_row, talvo_int32 in_column) override;
            void PostWarning(const Support::SQLState& in_state, talvo_int32 in_component, const Support::talvo_wstring& in_key,
                             talvo_int64 in_row, talvo_int32 in_column) override;
            void PostWarning(Support::DiagState in_state, talvo_int32 in_component, const Support::talvo_wstring& in_key,
                             const std::vector<Support::talvo_wstring>& in_params, talvo_int64 in_row, talvo_int32 in_column) override;
            void PostWarning(const Support::SQLState& in_state, talvo_int32 in_component, const Support::talvo_wstring& in_key,
                             const std::vector<Support::talvo_wstring>& in_params, talvo_int64 in_row, talvo_int32 in_column) override;
            void PostWarning(const Support::ErrorException& in_error, Support::DiagState in_state) override;
            void PostWarning(const Support::ErrorException& in_error, const Support::SQLState& in_state) override;
            void SetLocale(const std::string& in_locale) override;

        private:
            /// Under the lock: keeps the diagnostic when caching, else has in_post pass it on.
            template <typename MakeT, typename PostT>
            void Post(bool in_isError, MakeT in_make, PostT in_post);

            Support::CriticalSection m_criticalSection;
            Support::IWarningListener& m_listener;
            /// Each diagnostic and whether it is an error (else a warning).
            std::vector<std::pair<Support::ErrorException, bool>> m_diagnostics;
            bool m_isCaching;
        };

        /// in_operand's values have in_source's type; the node's have in_target's. Both metadata
        /// are copied; the listener and the connection are not owned. A null operand raises
        /// SEInvalidArgumentException.
        ETConvert(const Support::SqlTypeMetadata& in_target, Support::SharedPtr<ETValueExpr> in_operand,
                  const Support::SqlTypeMetadata& in_source, Support::IWarningListener& in_listener,
                  DSI::IConnection& in_connection);

        ~ETConvert() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_CONVERT; }

        Support::talvo_wstring GetLogString() const override;

        ETConvertBase* GetAsETConvertBase() override { return this; }

        bool MarkCell() override { return false; }

        /// The converted value into the request's buffer, whose type must stay that of the first
        /// request; a DEFAULT marker passes on unconverted.
        bool RetrieveData(Support::DataRequest& io_request) override;

        const Support::SqlTypeMetadata& GetTargetMetadata() const { return *m_target; }

        /// Makes a character target's declared length hold, as a CAST does: past it only blanks
        /// are cut (anything else raises 22001), and CHAR and WCHAR pad up to it. Called before
        /// the first read.
        void KeepDeclaredLength();

        Support::SqlData* GetSqlData() override;

        Support::ISqlToSqlConverter* GetInputConverter() override;

        Support::IWarningListener& GetWarningListener() override { return m_listener; }

    private:
        enum CacheStatus
        {
            OPERAND_IS_LITERAL = 0,
            OPERAND_IS_CACHED_LITERAL = 1,
            OPERAND_IS_NOT_LITERAL = 2
        };

        /// Reads the operand as a data source reads its value.
        class OperandWrapper : public Support::DataSource
        {
        public:
            explicit OperandWrapper(ETValueExpr& in_operand) : m_operand(in_operand) {}

            talvo_int64 RetrieveData(Support::DataRequest& io_request) override;

            /// Whether the operand's last read raised an error.
            bool HasFailed() const { return m_failed; }

        private:
            ETValueExpr& m_operand;
            bool m_failed = false;
        };

        /// Converts through the converting data source; true while more of the value remains.
        bool Convert(Support::DataRequest& io_request);

        /// The converting data source's read; a value out of the target's range raises 22003
        /// naming the operand's type and the target's.
        talvo_int64 RetrieveConverted(Support::DataRequest& io_request);

        // A value of a character type with a declared length: read whole for the row, cut of
        // trailing blanks past the length (other characters there raise 22001), and CHAR padded.
        bool ConvertToDeclaredLength(Support::DataRequest& io_request);

        void ReadConvertedValue(Support::DataRequest& io_request);

        void CacheLiteral(Support::DataRequest& io_request);

        Support::AutoPtr<Support::SqlTypeMetadata> m_target;
        Support::IWarningListener& m_listener;
        DiagnosticCache m_diagnosticCache;
        Support::AutoPtr<Support::SqlTypeMetadata> m_source;
        Support::AutoPtr<Support::SqlData> m_sqlData;
        OperandWrapper m_operandWrapper;
        Support::AutoPtr<Support::DataSource> m_convertingDataSource;
        Support::AutoPtr<Support::ISqlToSqlConverter> m_inputConverter;
        Support::AutoPtr<Support::SqlData> m_inputConverterTarget;
        DSI::IConnection& m_connection;
        unsigned long long m_rowCounter;
        std::vector<talvo_uint8> m_cachedBytes;
        bool m_isCachedNull;
        CacheStatus m_cacheStatus;
        // Characters a value may have (0: no declared length applies), and whether CHAR pads.
        talvo_uint64 m_declaredLength;
        bool m_padsToLength;
        Support::AutoPtr<Support::SqlData> m_pieceData;
        std::vector<talvo_uint8> m_rowBytes;
        bool m_isRowNull;
    };
}
}
