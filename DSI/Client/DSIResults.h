#pragma once
// The standard sequence of results: an owning list with a cursor.

#include "DSI/Client/IResults.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    /// Each result is kept with the number of the parameter set that produced it (from 1; 0
    /// when unknown). The cursor starts on the first record, so the first result added is
    /// current at once.
    class DSIResults : public IResults
    {
    public:
        struct Record
        {
            /// Never null.
            Support::AutoPtr<IResult> Result;

            talvo_uintnative SourceParameterSet;
        };

        DSIResults();

        /// Reserves room for in_expectedCount records.
        explicit DSIResults(talvo_uintnative in_expectedCount);

        ~DSIResults() override;

        /// Takes ownership of a result (not null) with no known parameter set.
        void AddResult(IResult* in_result);

        /// Takes ownership of a result (not null) from parameter set in_paramSet.
        void AddResult(Support::AutoPtr<IResult> in_result, talvo_uintnative in_paramSet);

        /// Null once the cursor is past the last record.
        IResult* GetCurrentResult() override;

        /// Writes the current record's parameter set and answers whether it is known; past the
        /// end answers false and leaves out_paramSet untouched.
        bool GetSourceParameterSet(talvo_uintnative& out_paramSet) const override;

        /// The number of records, at most 65535.
        talvo_uint16 GetResultsCount() override;

        /// Advances while a record is current; false once past the last one.
        bool Next() override;

        void Reset() override;

    private:
        std::vector<Record> m_results;

        talvo_uintnative m_currentIndex;
    };
}
}
