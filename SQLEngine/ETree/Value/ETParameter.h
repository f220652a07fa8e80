#pragma once
// A dynamic parameter in an execution tree: it reads the value bound for its marker from the
// parameter data it shares with every other execution parameter of that marker.

#include "SQLEngine/ETree/ETParameterData.h"
#include "SQLEngine/ETree/Value/ETLeafValueExpr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETParameter : public ETLeafValueExpr
    {
    public:
        /// The data must not be null.
        explicit ETParameter(const Support::SharedPtr<ETParameterData>& in_data);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_PARAMETER; }

        Support::talvo_wstring GetLogString() const override;

        /// The parameter data's value; a default value cannot be read, so callers that allow
        /// DEFAULT ask IsDefaultValue first.
        bool RetrieveData(Support::DataRequest& io_request) override;

        ETParameter* GetAsParameter() override { return this; }

        const ETParameter* GetAsParameter() const override { return this; }

        virtual bool IsDefaultValue() const { return m_data->IsDefaultValue(); }

        void SetIsDefaultValue(bool in_isDefault) { m_data->SetIsDefaultValue(in_isDefault); }

        /// Where an output value goes; not owned, may be null.
        Support::SqlData* GetOutputData() const { return m_data->GetOutputData(); }

        void RegisterCacheInvalidationListener(ETCacheInvalidationListener* in_listener)
        {
            m_data->RegisterCacheInvalidationListener(in_listener);
        }

    private:
        Support::SharedPtr<ETParameterData> m_data;
    };
}
}
