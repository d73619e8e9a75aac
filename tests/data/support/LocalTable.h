#pragma once
// A small local table of employees for the dataset tests.

#include "data/SClientDataSet.h"

#include <memory>

namespace vx::test {

struct EmployeeRow
{
    double codEmpl;
    const char* nroCont;
    const char* tipMone; // nullptr: null
    const char* tipCont;
    int ordRegi;         // 0: null
    const char* nomEmpl;
    const char* fecIngr; // ISO date or nullptr
};

// Fields COD_EMPL (float), NRO_CONT (text 12), TIP_MONE (text 3), TIP_CONT (text 1),
// ORD_REGI (integer), NOM_EMPL (text 20), FEC_INGR (date); the rows in order.
std::unique_ptr<SClientDataSet> MakeEmployees(const std::vector<EmployeeRow>& rows);
void AppendEmployee(SClientDataSet& ds, const EmployeeRow& row);
// The COD_EMPL of the visible rows, in order (leaves the dataset on its last row).
std::vector<int> VisibleCodes(SClientDataSet& ds);

} // namespace vx::test
