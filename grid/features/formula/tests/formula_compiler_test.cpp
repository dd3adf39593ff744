/*
 * Checks the path of a formula from text to node array and back. A typical case compiles a text,
 * prints the tree and compares the result, or compares the error code and position left in the
 * engine state. Other tests read the scanner's tokens directly, or walk the nodes to see grouping,
 * links and flags that printed text hides. The engine state and the scanner come from global
 * accessors, so an error is read straight after the call that failed. A compiled expression
 * belongs to the test, which frees it or hands it to an owning object.
 */
#include <gtest/gtest.h>

#include <string>

#include "grid/features/formula/expression.h"
#include "grid/features/formula/expression_printer.h"
#include "grid/features/formula/formula_compiler.h"
#include "grid/features/formula/formula_errors.h"
#include "grid/features/formula/scanner.h"
#include "formula_test_support.h"

namespace {
struct Case {
  const char* pszFormula;
  const char* pszResult;  // printed text, or "error <code> at <position>"
};

class FormulaCompilerTest : public WorksheetTest {
protected:
  void SetUp() override {
    WorksheetTest::SetUp();
    // One name covers a block and the other a single cell, because the two become different node
    // kinds. Formulas below find them in any letter case and print them as spelled here.
    ASSERT_TRUE(GxEngineSetRangeName(m_pWS, "Total", GxMakeRangeRef(1, 0, 3, 1)));
    ASSERT_TRUE(GxEngineSetRangeName(m_pWS, "One", GxMakeCellRef(5, 2)));
  }
  // The printed text of a formula, or "error <code> at <position>".
  std::string Compile(const std::string& sFormula) {
    // Starts at null so that the check below can tell whether a failed compile left the pointer
    // alone.
    GX_EXPRESSION* pExpr = nullptr;
    if (!GxCompileFormula(m_pWS, sFormula.c_str(), &pExpr)) {
      EXPECT_EQ(pExpr, nullptr);
      const GX_ENGINE_STATE* pState = GxGetEngineState();
      return "error " + std::to_string(pState->m_nLastError) + " at " + std::to_string(pState->m_nLastErrorPos);
    }
    CString sText;
    GxPrintExpression(m_pWS, pExpr, sText);
    GxFreeExpression(pExpr);
    return sText.str();
  }
  // The caller frees the result. A failed compile is only recorded here, so the test goes on with
  // whatever pointer came back.
  GX_EXPRESSION* CompileOk(const char* pszFormula) {
    GX_EXPRESSION* pExpr = nullptr;
    EXPECT_TRUE(GxCompileFormula(m_pWS, pszFormula, &pExpr)) << pszFormula;
    return pExpr;
  }
  template <size_t N>
  void Run(const Case (&cases)[N]) {
    for (const Case& c : cases)
      EXPECT_EQ(Compile(c.pszFormula), c.pszResult) << c.pszFormula;
  }
};
}  // namespace

TEST_F(FormulaCompilerTest, FormulasPrintBackOrFailWithCodeAndPosition) {
  // Positions count characters from 0, the equals sign included: in "=--1" the second minus is
  // character 2, where an operand was due. An error at the end reports the text's length, so
  // "=A1?B1:C1" fails at 9: B1:C1 is taken as a range, and the colon of the conditional is still
  // missing. With parentheses, "(B1):C1" keeps the two apart. An unclosed string is reported at
  // its opening quote instead.
  const Case cases[] = {
      {"=1+2*3", "=1+2*3"},
      {"=(1+2)*3", "=(1+2)*3"},
      {"= 1 +\t2\n*3", "=1+2*3"},
      {"=--1", "error 274 at 2"},
      {"=-(-1)", "=-(-1)"},
      {"=-2**2", "=-2**2"},
      {"=2**-1", "error 274 at 4"},
      {"=2**3**2", "=2**3**2"},
      {"=5%", "=5%"},
      {"=5%A1", "=5%A1"},
      {"=5%%", "=5%%"},
      {"=5%-1", "=5%-1"},
      {"=1E3", "error 271 at 2"},
      {"=1e3+1.5e-2+.5+5.", "=1000+0.015+0.5+5"},
      {"=A1:b2", "=A1..B2"},
      {"=A1.B2", "=A1..B2"},
      {"=A1..B2", "=A1..B2"},
      {"=a1 . b2", "=A1..B2"},
      {"=$b$2", "=$B$2"},
      {"=B2:A1", "=A1..B2"},
      {"=$a1..$b$2", "=$A1..$B$2"},
      {"=A1 .. Total", "=A1 ..Total"},
      {"=A1..Total", "error 281 at 1"},
      {"=A1:3", "error 275 at 4"},
      {"=A0", "error 226 at 1"},
      {"=A8388608", "error 226 at 1"},
      {"=FAN8388607", "=FAN8388607"},
      {"=FAO1", "error 281 at 1"},
      {"=total+one", "=Total+One"},
      {"=Nothing", "error 281 at 1"},
      {"=SUM(A1)", "error 227 at 1"},
      {"=@PI", "error 227 at 1"},
      {"=0x1f+0X10", "=0x1F+0x10"},
      {"=0xFFFFFFFF", "=0xFFFFFFFF"},
      {"=0x100000000", "error 88 at 1"},
      {"=1e999", "error 282 at 1"},
      {"=??", "=??"},
      {"=1&&2||!3", "=1&&2||!3"},
      {"=1#and#2#OR##not#3", "=1&&2||!3"},
      {"=1<>2", "=1!=2"},
      {"=1=2==3", "=1==2==3"},
      {"=1&2|3^4<<5>>6", "=1&2|3^4<<5>>6"},
      {"=~1<2>3<=4>=5", "=~1<2>3<=4>=5"},
      {"=1?2:3", "=1?2:3"},
      {"=A1?(B1):C1", "=A1?(B1):C1"},
      {"=A1?B1:C1", "error 232 at 9"},
      {"=1?2", "error 232 at 4"},
      {"=#", "=#"},
      {"=#{1}+#{-1,2}", "=#{1}+#{-1,2}"},
      {"=#{1", "error 252 at 4"},
      {"=\"a\\tb\\\"c\"", "=\"a\\tb\\\"c\""},
      {"=\"\\x41\\101\"", "=\"AA\""},
      {"=\"abc", "error 223 at 1"},
      {"=1+`", "error 223 at 3"},
      {"=1\r", "error 223 at 2"},
      {"=1+", "error 274 at 3"},
      {"=(1", "error 250 at 3"},
      {"=1)", "error 271 at 2"},
      {"=1 2", "error 271 at 3"},
      {"1+2", "error 253 at 0"},
      {"", "error 253 at 0"},
      {"=A1+1;#>0", "=A1+1;#>0"},
      {"=A1\\B1,c2:d3,One", "=A1\\B1,C2..D3,One"},
      {"=1//note ;\\ here", "=1//note ;\\ here"},
      {"=A1+1;#>0\\A1,B1..C2//note", "=A1+1;#>0\\A1,B1..C2//note"},
      {"=1\\2", "error 225 at 3"},
      {"=1;", "error 274 at 3"},
  };
  // The limits are tested on both sides. FAN is column 6*676 + 1*26 + 14 = 4096 and is a cell,
  // while FAO is looked up as a name and fails like "Nothing". 0xFFFFFFFF still fits 32 bits and
  // one more digit does not. The printer normalizes: corners are put in order, every range gets
  // two dots, and "\x41\101" becomes "AA". "A1 ..Total" keeps its space because the text without
  // it fails.
  Run(cases);
}

TEST_F(FormulaCompilerTest, ScannerTakesTheLongestMatch) {
  // Each text is cut greedily from the left. "&&&" gives && and then &, and "0xG" gives the number
  // 0 and a name, since no hex digit follows the x. ZZZ1 and AAAA1 have the shape of a cell but
  // come out as names.
  const struct {
    const char* pszText;
    std::vector<int> kinds;
  } cases[] = {
      {"1E3", {GX_TK_NUMBER, GX_TK_CELL}},
      {"1e3", {GX_TK_NUMBER}},
      {"&&&", {GX_TK_ANDAND, GX_TK_AMP}},
      {"<<=", {GX_TK_SHL, GX_TK_EQUALS}},
      {"...", {GX_TK_DOTDOT, GX_TK_DOT}},
      {"???", {GX_TK_ERROR_LITERAL, GX_TK_QUESTION}},
      {"a1.b2", {GX_TK_CELL, GX_TK_DOT, GX_TK_CELL}},
      {"$a1..$b$2", {GX_TK_CELL, GX_TK_DOTDOT, GX_TK_CELL}},
      {"Name_1 X.Y.Z AAAA1 $x ZZZ1", {GX_TK_NAME, GX_TK_NAME, GX_TK_NAME, GX_TK_NAME, GX_TK_NAME}},
      {"@sum@2 @", {GX_TK_FUNCTION, GX_TK_ERROR}},
      {"0x1G", {GX_TK_HEX, GX_TK_NAME}},
      {"0xG", {GX_TK_NUMBER, GX_TK_NAME}},
      {"#NOT# #Or# <> //x", {GX_TK_BANG, GX_TK_OROR, GX_TK_NE, GX_TK_COMMENT}},
  };
  GX_PARSE_STATE* pScanner = GxGetParseState();
  for (const auto& c : cases) {
    ASSERT_TRUE(pScanner->Reset(c.pszText));
    std::vector<int> kinds;
    // The end token stops the loop and is not collected, so the expected lists leave it out.
    for (GX_TOKEN tok = pScanner->Scan(); tok.nKind != GX_TK_END; tok = pScanner->Scan())
      kinds.push_back(tok.nKind);
    EXPECT_EQ(kinds, c.kinds) << c.pszText;
  }
  // The split is checked by value too: the capital E starts a cell, so the number is 1 and not
  // 1000.
  ASSERT_TRUE(pScanner->Reset("1E3"));
  EXPECT_EQ(pScanner->Scan().dNumber, 1.0);
  EXPECT_EQ(pScanner->Scan().sText, "E3");
}

TEST_F(FormulaCompilerTest, OperatorsGroupByLevel) {
  // Powers group from the left, so this is 8**2 = 64 and not 2**9 = 512. The printed text is the
  // same either way, which is why the nodes are checked.
  GX_EXPRESSION* pExpr = CompileOk("=2**3**2");
  const GX_EXPR_NODE& root = pExpr->pNodes[pExpr->nRoot];
  EXPECT_EQ(root.nOperator, GX_OP_POW);
  EXPECT_EQ(pExpr->pNodes[root.nLeft].nOperator, GX_OP_POW);  // (2**3)**2
  EXPECT_EQ(pExpr->pNodes[root.nRight].dNumber, 2.0);
  GxFreeExpression(pExpr);

  // A percent sign with nothing after it is a postfix operator; with an operand after it, as in
  // the next formula, it is modulo.
  pExpr = CompileOk("=5%");
  EXPECT_EQ(pExpr->pNodes[pExpr->nRoot].nOperator, GX_OP_PERCENT);
  GxFreeExpression(pExpr);
  pExpr = CompileOk("=5%A1");
  EXPECT_EQ(pExpr->pNodes[pExpr->nRoot].nOperator, GX_OP_MOD);
  GxFreeExpression(pExpr);

  // Nodes come in creation order: the root of a subtree ends its run.
  pExpr = CompileOk("=1+2*3");
  // The numbers 1, 2 and 3 take nodes 0 to 2, the product node 3 and the sum node 4. The count is
  // asserted first because the fixed indexes below depend on it.
  ASSERT_EQ(pExpr->nNodes, 5);
  EXPECT_EQ(pExpr->nRoot, 4);
  EXPECT_EQ(pExpr->pNodes[4].nOperator, GX_OP_ADD);
  EXPECT_EQ(pExpr->pNodes[4].nLeft, 0);
  EXPECT_EQ(pExpr->pNodes[4].nRight, 3);
  EXPECT_EQ(pExpr->pNodes[3].nOperator, GX_OP_MUL);
  GxFreeExpression(pExpr);

  // The right link of a conditional leads to an extension node, not straight to one of the two
  // results.
  pExpr = CompileOk("=A1?1:2");
  const GX_EXPR_NODE& cond = pExpr->pNodes[pExpr->nRoot];
  EXPECT_EQ(cond.nOperator, GX_OP_COND);
  EXPECT_EQ(pExpr->pNodes[cond.nRight].Kind(), GX_NODE_EXTENSION);
  GxFreeExpression(pExpr);
}

TEST_F(FormulaCompilerTest, ReferencesAndPartsCarryTheirFields) {
  GX_EXPRESSION* pExpr = CompileOk("=(B2:$A$1)+One;#>0\\A1,Total//c");
  // Parentheses are a flag on the node they enclose, so the range is still node 0 and the name is
  // node 1.
  const GX_EXPR_NODE& range = pExpr->pNodes[0];
  EXPECT_EQ(range.Kind(), GX_NODE_RANGE);
  EXPECT_TRUE(range.HasFlag(GX_NODE_PARENTHESES));
  EXPECT_EQ(range.ref.FirstRow(), 1u);
  EXPECT_EQ(range.ref.LastRow(), 2u);
  // The absolute marks were typed on the second corner, $A$1. Ordering the corners makes it the
  // first one, and its marks have to move with it.
  EXPECT_EQ(range.ref.dwCols & (GX_REF_FIRST_ROW_ABS | GX_REF_FIRST_COL_ABS), GX_REF_FIRST_ROW_ABS | GX_REF_FIRST_COL_ABS);
  EXPECT_EQ(pExpr->pNodes[1].Kind(), GX_NODE_NAMED_CELL);
  EXPECT_NE(pExpr->nConstraint, GX_NO_NODE);
  ASSERT_NE(pExpr->nList, GX_NO_NODE);
  EXPECT_EQ(pExpr->pNodes[pExpr->nList].Kind(), GX_NODE_CELL);
  // The list after the backslash is chained through nAux2: nList gives the first reference, and
  // its nAux2 is the index of the second. The index is checked against the node count before it is
  // used.
  const WORD nSecond = pExpr->pNodes[pExpr->nList].nAux2;
  ASSERT_LT(nSecond, pExpr->nNodes);
  EXPECT_EQ(pExpr->pNodes[nSecond].Kind(), GX_NODE_NAMED_RANGE);
  EXPECT_STREQ(pExpr->pszComment, "c");

  // A copy owns its texts.
  GX_EXPRESSION* pCopy = GxCopyExpression(pExpr);
  // The original is freed before the copy is printed, so a text shared between the two would show
  // up here.
  GxFreeExpression(pExpr);
  CString sText;
  GxPrintExpression(m_pWS, pCopy, sText);
  EXPECT_STREQ(sText, "=($A$1..B2)+One;#>0\\A1,Total//c");
  GxFreeExpression(pCopy);
}

TEST_F(FormulaCompilerTest, CallsAreCheckedAgainstTheFunctionTable) {
  GxGetEngineState()->SetFunctionTable(new TestFunctionTable);
  // PAIR takes exactly two arguments, SUMX at least one and Mix none. A wrong count is reported at
  // the function's name, position 1, while a syntax error inside the call is reported where it
  // occurs. XVALUE accepts a cell but not a number. Names print in the table's spelling, and a
  // function may stand as the end of a range.
  const Case cases[] = {
      {"=pair(1,2)", "=PAIR(1,2)"},
      {"=PAIR(1)", "error 230 at 1"},
      {"=PAIR(1,2,3)", "error 229 at 1"},
      {"=PAIR()", "error 230 at 1"},
      {"=PAIR(1,", "error 274 at 8"},
      {"=PAIR(1 2)", "error 250 at 8"},
      {"=sumx(1,2,3,A1..B2)", "=SUMX(1,2,3,A1..B2)"},
      {"=SUMX()", "error 230 at 1"},
      {"=mix()+@mix", "=Mix()+Mix()"},
      {"=Mix(1)", "error 229 at 1"},
      {"=QUOTE(1+1)", "=QUOTE(1+1)"},
      {"=XVALUE(A1)", "=XVALUE(A1)"},
      {"=XVALUE(1)", "error 54 at 1"},
      {"=Other(1)", "error 227 at 1"},
      {"=A1 ..@mix+A1:Mix()", "=A1 ..Mix()+A1 ..Mix()"},
  };
  Run(cases);

  GX_EXPRESSION* pExpr = CompileOk("=QUOTE(A1,2)");
  const GX_EXPR_NODE& call = pExpr->pNodes[pExpr->nRoot];
  ASSERT_EQ(call.Kind(), GX_NODE_FUNCTION);
  // The call's right link leads to its first argument node, whose right link leads to the second.
  // The nAux links run the other way, from the second argument to the first and from the first to
  // the call. Only the first argument of QUOTE is marked as unevaluated.
  const GX_EXPR_NODE& first = pExpr->pNodes[call.nRight];
  EXPECT_EQ(first.Kind(), GX_NODE_ARG);
  EXPECT_TRUE(first.HasFlag(GX_NODE_UNEVALUATED));
  EXPECT_EQ(first.nAux2, 4);
  EXPECT_EQ(first.nAux, pExpr->nRoot);
  const GX_EXPR_NODE& second = pExpr->pNodes[first.nRight];
  EXPECT_FALSE(second.HasFlag(GX_NODE_UNEVALUATED));
  EXPECT_EQ(second.nAux2, 1);
  EXPECT_EQ(second.nAux, call.nRight);
  GxFreeExpression(pExpr);

  // Every argument takes two nodes: 99 arguments fill the 200, a hundredth overflows before the argument check.
  std::string sCall = "=SUMX(1";
  for (int i = 1; i < 99; i++)
    sCall += ",1";
  EXPECT_EQ(Compile(sCall + ")"), sCall + ")");
  // Only the nine characters of "error 280" are compared, which leaves the position open.
  EXPECT_EQ(Compile(sCall + ",1)").substr(0, 9), "error 280");
}

TEST_F(FormulaCompilerTest, PrinterOptions) {
  GX_ENGINE_STATE* pState = GxGetEngineState();
  pState->SetFunctionTable(new TestFunctionTable);
  // The alternative spelling changes operators, writes hex numbers in decimal and drops the list
  // and the comment, but keeps the constraint. A ^ typed as exclusive or needs its own mark,
  // because ^ now stands for the power.
  const Case alternative[] = {
      {"=1#AND#2", "=1#AND#2"},
      {"=1<>2", "=1<>2"},
      {"=1&&2||!3", "=1#AND#2#OR##NOT#3"},
      {"=2**3^4==5", "=2^3/*XOR*/4=5"},
      {"=0x1F+??", "=31+ERR"},
      {"=A1;#>0\\B1//gone", "=A1;#>0"},
  };
  pState->m_bAltSpelling = TRUE;
  Run(alternative);
  pState->m_bAltSpelling = FALSE;

  const Case upper[] = {{"=mix()+pair(1,2)", "=MIX()+PAIR(1,2)"}};
  pState->m_bUpperNames = TRUE;
  Run(upper);
  const Case atSign[] = {{"=mix()+pair(1,2)", "=@MIX+@PAIR(1,2)"}};
  // Upper-case names are still switched on here, so both options act together. A call without
  // arguments loses its parentheses in this style.
  pState->m_bAtSignStyle = TRUE;
  Run(atSign);
}

TEST_F(FormulaCompilerTest, TwoHundredNodesAtMost) {
  // 100 numbers and 99 additions, then one prefix: 200 nodes.
  std::string sSum = "1";
  for (int i = 1; i < 100; i++)
    sSum += "+1";
  GX_EXPRESSION* pExpr = CompileOk(("=-(" + sSum + ")").c_str());
  ASSERT_NE(pExpr, nullptr);
  EXPECT_EQ(pExpr->nNodes, 200);
  GxFreeExpression(pExpr);
  // The 201st node is the percent after the closing parenthesis.
  const std::string sFormula = "=-(" + sSum + ")%";
  // The percent sign is the last character, so its position is the length less one.
  EXPECT_EQ(Compile(sFormula), "error 280 at " + std::to_string(sFormula.size() - 1));
}

TEST_F(FormulaCompilerTest, LongFormulasPrintWhole) {
  // Long escaped strings, 31-character names and 200 nodes: far past 512 characters.
  const std::string sName(31, 'N');
  ASSERT_TRUE(GxEngineSetRangeName(m_pWS, sName.c_str(), GxMakeCellRef(1, 0)));
  std::string sFormula = "=\"" + std::string(200, 'q') + "\\t\\\"\"";
  int nNodes = 1;
  // The count starts at 1 and each round adds an operator and an operand, so it passes through odd
  // numbers and ends at 199.
  while (nNodes + 2 <= 200) {
    sFormula += (nNodes % 3) ? "&" + sName : "&\"\\1\\t" + std::string(40, 'x') + "\"";
    nNodes += 2;
  }
  GX_EXPRESSION* pExpr = CompileOk(sFormula.c_str());
  ASSERT_NE(pExpr, nullptr);
  EXPECT_EQ(pExpr->nNodes, 199);
  CString sText;
  GxPrintExpression(m_pWS, pExpr, sText);
  GxFreeExpression(pExpr);
  // The text has 207 characters at first, then 66 names of 32 and 33 strings of 47, which makes
  // 3870.
  EXPECT_GT(sText.GetLength(), 3000);
  EXPECT_EQ(sText.str(), sFormula);
}

TEST_F(FormulaCompilerTest, AFormulaObjectOwnsItsExpression) {
  CGXFormula formula;
  EXPECT_EQ(formula.m_pExpression, nullptr);
  formula.Attach(CompileOk("=\"text\"&A1//note"));
  formula.Attach(CompileOk("=\"other\""));  // the first is freed
  ASSERT_NE(formula.m_pExpression, nullptr);
  CString sText;
  GxPrintExpression(m_pWS, formula.m_pExpression, sText);
  EXPECT_STREQ(sText, "=\"other\"");
}

TEST_F(FormulaCompilerTest, NestingIsBounded) {
  const std::string sDeep = std::string(128, '(') + "1" + std::string(128, ')');
  // Cutting one character off each end leaves 127 pairs. They print as one pair, since nested
  // parentheses only set the same flag again.
  EXPECT_EQ(Compile("=" + sDeep.substr(1, sDeep.size() - 2)), "=(1)");
  // Thousands of parentheses make no nodes; they fail at the first one too deep instead of exhausting the stack.
  EXPECT_EQ(Compile("=" + std::string(8000, '(') + "1" + std::string(8000, ')')), "error 148 at 129");
}

TEST_F(FormulaCompilerTest, TextsPastTheScannerBufferFail) {
  // The longest text that fits compiles; one character more is refused inside the text.
  std::string sFits = "=\"" + std::string(GX_SCAN_BUFFER - 4, 'x') + "\"";
  ASSERT_EQ(sFits.size(), (size_t)GX_SCAN_BUFFER - 1);
  GX_EXPRESSION* pExpr = CompileOk(sFits.c_str());
  ASSERT_NE(pExpr, nullptr);
  EXPECT_EQ(strlen(pExpr->pNodes[0].pszText), (size_t)GX_MAX_TEXT);
  GxFreeExpression(pExpr);
  const std::string sTooLong = sFits + " ";
  EXPECT_EQ(Compile(sTooLong), "error 280 at 16383");
  EXPECT_LT(GxGetEngineState()->m_nLastErrorPos, (int)sTooLong.size());
}
