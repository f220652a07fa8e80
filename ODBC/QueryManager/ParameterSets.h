#pragma once
// The application's parameter rows as runs of rows the data store sees (rows not marked
// SQL_PARAM_IGNORE), numbered densely from 1 for the data store.

#include "ODBC/ODBCDiagnostics/IParameterSetMapper.h"
#include "Tools/TalvoTypes.h"

#include <vector>

namespace Talvo
{
namespace ODBC
{
    class AppDescriptor;

    /// A value type: copy it freely. Lookups cache the last chunk found, also in const calls, so
    /// one object is not to be shared between threads.
    class ParameterSets : public IParameterSetMapper
    {
    public:
        /// One run of consecutive rows that are not ignored.
        struct ParamSetChunk
        {
            /// 0-based application row of the run's first row.
            talvo_uint64 StartOffset;
            /// Rows in the run, at least 1.
            talvo_uint64 Count;
            /// Non-ignored rows before the run: the 0-based data-store index of its first row.
            talvo_uint64 DSIIOffset;
        };

        /// Reads SQL_DESC_ARRAY_SIZE and SQL_DESC_ARRAY_STATUS_PTR (the operation array) of the
        /// APD. A statement without parameter markers has exactly one set.
        ParameterSets(const AppDescriptor& in_apd, bool in_hasParameters);

        /// The same from the values themselves; in_operations may be null (every row proceeds).
        ParameterSets(const talvo_uint16* in_operations, talvo_uint64 in_arraySize, bool in_hasParameters);

        ParameterSets(const ParameterSets& in_other);
        ParameterSets& operator=(const ParameterSets& in_other);

        /// Application rows, ignored ones included.
        talvo_uint64 GetTotalNumParameterSets() const { return m_totalNumParameterSets; }

        /// Rows the data store sees.
        talvo_uint64 GetNumParameterSets() const;

        /// A 1-based data-store set to the 1-based application row, for diagnostics: 0 and
        /// negative numbers pass unchanged, numbers beyond the sets give -2 (row unknown).
        talvo_int64 MapDSIIParameterSetToApplicationParameterSet(talvo_int64 in_row) const override;

        /// The same for a set that must exist (1 to GetNumParameterSets()); else an internal error.
        talvo_uint64 MapDSIIParameterSetToApplicationParameterSetStrict(talvo_uint64 in_row) const;

        /// A 0-based application row to its 1-based data-store set; an ignored row or one beyond
        /// the array is an internal error.
        talvo_uint64 MapApplicationParameterSetToDSIIParameterSet(talvo_uint64 in_physicalIndex) const;

        /// The 0-based application row of the 0-based data-store index (which must exist).
        talvo_uint64 GetApplicationRowOfDSIIIndex(talvo_uint64 in_dsiIndex) const;

        const std::vector<ParamSetChunk>& GetChunks() const { return m_chunks; }

        /// Walks the application rows that are not ignored, in ascending order; the k-th row it
        /// yields is data-store set k. The ParameterSets must outlive it.
        class Iterator
        {
        public:
            /// With in_moveToFirst the iterator stands on the first set at once (which must exist).
            Iterator(const ParameterSets& in_sets, bool in_moveToFirst);

            /// Yields the next 1-based application row; false at the end.
            bool GetNextParameterSet(talvo_uint64& out_applicationRow);

            /// The 1-based application row the iterator stands on.
            talvo_uint64 GetCurrentApplicationRow() const;

        private:
            talvo_uint64 m_numParameterSets;
            std::vector<ParamSetChunk>::const_iterator m_end;
            std::vector<ParamSetChunk>::const_iterator m_current;
            talvo_uint64 m_position;
        };

    private:
        void CreateChunks(const talvo_uint16* in_operations, talvo_uint64 in_arraySize, bool in_hasParameters);

        const ParamSetChunk& FindChunkOfDSIIIndex(talvo_uint64 in_dsiIndex) const;

        std::vector<ParamSetChunk> m_chunks;
        talvo_uint64 m_totalNumParameterSets;
        // Index of the chunk the last lookup found: consecutive lookups mostly hit it.
        mutable size_t m_cachedChunk;
    };
}
}
