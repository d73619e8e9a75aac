/*
 * Builds an in-memory employee table, with no provider or connection, and reads back the codes it
 * shows. MakeEmployees defines the fields, creates the dataset and adds each row through
 * AppendEmployee, which tests also call later on a filtered dataset. VisibleCodes walks from the
 * first row to the end, so it moves the cursor and sees only what the filter lets through.
 */
#include "data/support/LocalTable.h"

#include <QDate>

namespace vx::test {

void AppendEmployee(SClientDataSet& ds, const EmployeeRow& row)
{
    ds.Append();
    ds.FieldByName("COD_EMPL")->SetAsFloat(row.codEmpl);
    ds.FieldByName("NRO_CONT")->SetAsString(QString::fromUtf8(row.nroCont));
    // Left unset, the field stays null; an empty text would be a value and would not match IS
    // NULL.
    if (row.tipMone)
        ds.FieldByName("TIP_MONE")->SetAsString(QString::fromUtf8(row.tipMone));
    ds.FieldByName("TIP_CONT")->SetAsString(QString::fromUtf8(row.tipCont));
    if (row.ordRegi != 0)
        ds.FieldByName("ORD_REGI")->SetAsInteger(row.ordRegi);
    ds.FieldByName("NOM_EMPL")->SetAsString(QString::fromUtf8(row.nomEmpl));
    if (row.fecIngr)
        ds.FieldByName("FEC_INGR")->SetValue(QDate::fromString(QString::fromUtf8(row.fecIngr), Qt::ISODate));
    ds.Post();
}

std::unique_ptr<SClientDataSet> MakeEmployees(const std::vector<EmployeeRow>& rows)
{
    auto ds = std::make_unique<SClientDataSet>();
    ds->setObjectName(QStringLiteral("CdsEmpleados"));
    ds->FieldDefs->Add("COD_EMPL", ftFloat);
    ds->FieldDefs->Add("NRO_CONT", ftString, 12);
    ds->FieldDefs->Add("TIP_MONE", ftString, 3);
    ds->FieldDefs->Add("TIP_CONT", ftString, 1);
    ds->FieldDefs->Add("ORD_REGI", ftInteger);
    ds->FieldDefs->Add("NOM_EMPL", ftString, 20);
    ds->FieldDefs->Add("FEC_INGR", ftDate);
    // The fields must be defined before this call, which creates the dataset from them.
    ds->CreateDataSet();
    for (const EmployeeRow& row : rows)
        AppendEmployee(*ds, row);
    // Adding rows leaves the cursor on the last one.
    ds->First();
    return ds;
}

std::vector<int> VisibleCodes(SClientDataSet& ds)
{
    std::vector<int> codes;
    for (ds.First(); !ds.Eof(); ds.Next())
        codes.push_back(ds.FieldByName("cod_empl")->AsInteger());
    return codes;
}

} // namespace vx::test
