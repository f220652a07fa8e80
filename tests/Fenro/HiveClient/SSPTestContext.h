#pragma once
// One statement execution as the server-side property managers see it, for their tests.

#include "Fenro/Core/FenroSSPropertyManager.h"

#include <string>

namespace FenroTest
{
    /// A statement, or (with a schema and table) a generated DESC; the request starts as the
    /// statement, and the execution counts as successful until a test says otherwise.
    struct SSPTestContext : public Talvo::Fenro::IFenroSSPExecutionContext
    {
        explicit SSPTestContext(std::string in_statement, const char* in_schema = nullptr,
                                const char* in_table = nullptr) :
            m_statement(std::move(in_statement)),
            m_request(m_statement),
            m_schema(in_schema ? in_schema : ""),
            m_table(in_table ? in_table : ""),
            m_isDesc(nullptr != in_schema)
        {
        }

        const std::string& GetStatementText() const override { return m_statement; }
        void SetRequestStatement(const std::string& in_statement) override { m_request = in_statement; }
        const std::string* GetDescSchemaName() const override { return m_isDesc ? &m_schema : nullptr; }
        const std::string* GetDescTableName() const override { return m_isDesc ? &m_table : nullptr; }
        bool IsSuccess() const override { return m_isSuccess; }

        std::string m_statement;
        std::string m_request;
        std::string m_schema;
        std::string m_table;
        bool m_isDesc;
        bool m_isSuccess = true;
    };
}
