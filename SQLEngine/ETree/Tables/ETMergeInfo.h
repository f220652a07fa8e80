#pragma once
// What one pass of the merge sort works through.

#include "Tools/TalvoTypes.h"

#include <atomic>
#include <utility>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    struct ETMergeInfo
    {
        ETMergeInfo(talvo_uint64 in_runCount, const std::atomic<bool>& in_isCanceled)
            : m_useRuns(false), m_runCount(in_runCount), m_runsToMerge(0), m_isFirstPass(true), m_isCanceled(in_isCanceled)
        {
        }

        /// First and last row of each run, inclusive, in row order.
        std::vector<std::pair<talvo_uint64, talvo_uint64>> m_runs;
        /// False in the first pass, where every block is a run.
        bool m_useRuns;
        talvo_uint64 m_runCount;
        talvo_uint64 m_runsToMerge;
        /// Blocks are index-sorted as they are loaded.
        bool m_isFirstPass;
        const std::atomic<bool>& m_isCanceled;
    };
}
}
