// Test helpers of the formula engine: a worksheet per test and a small installed function table.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "grid/features/formula/engine_state.h"
#include "grid/features/formula/function_table.h"
#include "grid/features/formula/worksheet.h"

class TestFunctionTable : public CGXFormulaFunctionTable {
public:
  const GX_FUNCTION_RECORD* LookupFunction(LPCTSTR pszUpperName) const override {
    static const GX_FUNCTION_ARG two[] = {{GX_ARG_REQUIRED, FALSE, 0}, {GX_ARG_REQUIRED, FALSE, 0}};
    static const GX_FUNCTION_ARG oneAndMore[] = {{GX_ARG_REQUIRED, FALSE, 2}, {GX_ARG_REPEATING, FALSE, 2}};
    static const GX_FUNCTION_ARG optional[] = {{GX_ARG_REQUIRED, TRUE, 4}, {GX_ARG_OPTIONAL, FALSE, 1}};
    static const GX_FUNCTION_RECORD records[] = {
        {"PAIR", nullptr, FALSE, 2, two},
        {"SUMX", nullptr, FALSE, 2, oneAndMore},
        {"Mix", nullptr, FALSE, 0, nullptr},
        {"QUOTE", nullptr, FALSE, 2, optional},
        {"XVALUE", nullptr, FALSE, 1, oneAndMore},
    };
    for (const auto& r : records)
      if (strcasecmp(r.pszName, pszUpperName) == 0) return &r;
    return nullptr;
  }
};

// A fresh worksheet, destroyed with the fixture; printer options and the function table are reset around it.
class WorksheetTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_nWS = GxEngineCreateWorksheet();
    m_pWS = GxEngineGetWorksheet(m_nWS);
    ASSERT_NE(m_pWS, nullptr);
  }
  void TearDown() override {
    GxEngineDestroyWorksheet(m_nWS);
    GX_ENGINE_STATE* pState = GxGetEngineState();
    pState->SetFunctionTable(nullptr);
    pState->m_bAltSpelling = pState->m_bUpperNames = pState->m_bAtSignStyle = pState->m_bEscapeAll = FALSE;
  }
  int m_nWS = 0;
  GX_WORKSHEET* m_pWS = nullptr;
};
