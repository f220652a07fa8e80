#pragma once
// Told of each input row by the operator that groups sorted rows, so that sort-based
// aggregation can take the row in.

namespace Talvo
{
namespace SQLEngine
{
    class ETValueList;

    class ETRowListener
    {
    public:
        virtual ~ETRowListener() {}

        virtual void OnNewRow() = 0;
    };

    /// Lets every aggregate function of the aggregation's projection list take in the row.
    class ETDuplicatedRowListener : public ETRowListener
    {
    public:
        /// The list is not owned; a null list fails an assertion.
        explicit ETDuplicatedRowListener(ETValueList* in_aggrProjList);

        void OnNewRow() override;

    private:
        ETValueList* m_aggrProjList;
    };
}
}
