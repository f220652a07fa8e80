#pragma once
// The listener of a conversion over many rows of one column: posts each result with its row and
// column and remembers which rows had warnings and which had errors.

#include "Support/TypedDataWrapper/IBulkConversionListener.h"
#include "Tools/TalvoTypes.h"

#include <set>

namespace Talvo
{
namespace Support
{
    class IWarningListener;

    class MultiRowsConversionListener : public IBulkConversionListener
    {
    public:
        /// in_column is 0-based; diagnostics name it from 1. The row number and the warning
        /// listener belong to the caller and must outlive this object.
        MultiRowsConversionListener(talvo_uint16 in_column, unsigned long& in_rowNumber, IWarningListener& in_warningListener);

        ~MultiRowsConversionListener() override;

        /// Posts the result to the warning listener (never throws for the data) and records the
        /// current row as a row with an error or with a warning.
        void Post(const ConversionResult& in_result) override;

        unsigned long& GetRowNumberSource() const override { return m_rowNumber; }

        void RegisterRowNumberSource(unsigned long& in_rowNumber) override { m_rowNumber = in_rowNumber; }

        /// Forgets the rows recorded so far.
        virtual void Reset();

        /// Records the current row as one with a warning without posting anything (for a
        /// truncation the caller reports in its own way).
        void OnWarning() { m_rowsWithWarnings.insert(m_rowNumber); }

        talvo_uint16 GetColumnNumber() const { return m_column; }
        const std::set<unsigned long>& GetRowsWithWarnings() const { return m_rowsWithWarnings; }
        const std::set<unsigned long>& GetRowsWithErrors() const { return m_rowsWithErrors; }

    private:
        talvo_uint16 m_column;
        unsigned long& m_rowNumber;
        IWarningListener& m_warningListener;
        std::set<unsigned long> m_rowsWithWarnings;
        std::set<unsigned long> m_rowsWithErrors;
    };
}
}
