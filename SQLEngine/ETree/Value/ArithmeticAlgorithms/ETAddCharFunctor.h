#pragma once
// + on character values: the left value, less one terminating NUL code unit, followed by the
// right value as it stands. The buffers are looked up on every call, since a character value's
// storage may move when its length is set.

namespace Talvo
{
namespace Support
{
    class DataRequest;
}

namespace SQLEngine
{
    /// Narrow text: a terminating zero byte of the left value is dropped.
    class ETAddCharFunctor
    {
    public:
        ETAddCharFunctor(Support::DataRequest& in_leftData, Support::DataRequest& in_rightData)
            : m_leftData(in_leftData), m_rightData(in_rightData)
        {
        }

        /// The concatenation, or NULL when an operand is; a result past the largest length raises
        /// the right-truncation error. False: the whole value delivered.
        bool operator()(Support::DataRequest& io_result) const;

    private:
        Support::DataRequest& m_leftData;
        Support::DataRequest& m_rightData;
    };

    /// Wide text: a terminating zero code unit of the left value is dropped; a left value that is
    /// not whole code units fails an assertion.
    class ETAddWCharFunctor
    {
    public:
        ETAddWCharFunctor(Support::DataRequest& in_leftData, Support::DataRequest& in_rightData)
            : m_leftData(in_leftData), m_rightData(in_rightData)
        {
        }

        bool operator()(Support::DataRequest& io_result) const;

    private:
        Support::DataRequest& m_leftData;
        Support::DataRequest& m_rightData;
    };
}
}
