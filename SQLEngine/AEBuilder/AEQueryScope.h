#pragma once
// The name-resolution scope of one query specification: the clause being built and the data
// engine of the statement.

#include "Support/PlatformAbstraction/UnsafeSharedObject.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtSqlDataEngine;

    enum AEQSClauseType : talvo_int32
    {
        AE_QS_NONE = 0,
        AE_QS_FROM = 1,
        AE_QS_UNPIVOT = 2,
        AE_QS_WHERE = 3,
        AE_QS_GROUP_BY = 4,
        AE_QS_HAVING = 5,
        AE_QS_PIVOT = 6,
        AE_QS_SELECT_LIST = 7,
        AE_QS_ORDER_BY = 8
    };

    class AEQueryScope : public Support::UnsafeSharedObject
    {
    public:
        /// The engine is not owned.
        explicit AEQueryScope(DSIExtSqlDataEngine* in_dataEngine)
            : m_dataEngine(in_dataEngine), m_currentClause(AE_QS_NONE)
        {
        }

        DSIExtSqlDataEngine* GetDataEngine() const { return m_dataEngine; }

        AEQSClauseType GetCurrentClause() const { return m_currentClause; }

        void SetCurrentClause(AEQSClauseType in_clause) { m_currentClause = in_clause; }

    private:
        DSIExtSqlDataEngine* m_dataEngine;
        AEQSClauseType m_currentClause;
    };
}
}
