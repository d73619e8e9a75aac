// The floor a T-REGISTRO run (every structure of the catalogue) is measured against, for the
// company of sunat_registro_bench, with SQLite's C interface and no datasets or variants:
// the SUNAT selection of workers and contracts joined to their SUNAT parameters and their
// bank account, read once in the run's order, and the document types, the company's RUC and
// risk centre, and the lines of every file built from those rows and written (the same
// names, the same bytes: "|" after every field, CR LF). A worker's lines are those the
// synthetic company brings: category 1 workers who joined in the period (register type 1 to
// 5 of ".per"), no placements, pensioners, trainees or dependants (those files stay empty).
//
//   piso_registro_bench FILE.db FOLDER     writes the files into FOLDER; prints seconds,
//                                          lines and bytes
//
// FILE.db comes from "sunat_registro_bench --base FILE.db N" and is opened read-only.

#include "parameters/DNmGenmg.h"

#include <QString>

#include <sqlite3.h>

#include "support/PisoSqlite.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <algorithm>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using piso::Texto;

sqlite3_stmt* Preparar(sqlite3* db, const std::string& sql)
{
    return piso::Preparar(db, sql, "piso_registro_bench");
}

// A file's lines as they are built; a line already in it is not written again.
struct TArchivo
{
    // Name within the output folder, with its extension; the folder is joined to it at the final
    // write.
    std::string nombre;
    // Grows in memory through the whole pass and reaches disk in one write at the end.
    std::string bytes;
    // Filled when unaVez is set; the other files keep no second copy of their lines.
    std::unordered_set<std::string> vistas;
    bool unaVez = false;
    // Lines kept, so a repeat that was turned away does not count.
    std::size_t lineas = 0;

    void Agregar(const std::string& linea)
    {
        // The order of the test matters: without unaVez the insert never runs. With it,
        // insert().second is false for a line already held, and the line is left out before bytes
        // or lineas change.
        if (unaVez && !vistas.insert(linea).second)
            return;
        bytes += linea;
        bytes += "\r\n";
        ++lineas;
    }
};

// v right-justified in `ancho` positions with `relleno` (a longer v keeps its first ones).
std::string Ajustar(std::size_t ancho, const char* v, char relleno = '0')
{
    // Worked in width 2: "7" gives "07", "" gives "00" and "123" gives "12". An empty value
    // therefore comes out as all padding, which is why callers test for NULL first where the field
    // has to stay empty.
    const std::size_t n = std::strlen(v);
    if (n >= ancho)
        return std::string(v, ancho);
    return std::string(ancho - n, relleno) + v;
}

// dd/mm/yyyy of an ISO date text; empty for none.
std::string FechaSunat(const char* iso)
{
    // Guards the fixed offsets below, which read characters 0 to 9. "2024-03-15" gives
    // "15/03/2024", and whatever follows the tenth character is ignored.
    if (std::strlen(iso) < 10)
        return std::string();
    return std::string(iso + 8, 2) + '/' + std::string(iso + 5, 2) + '/' + std::string(iso, 4);
}

std::string SiNo(const char* v)
{
    // Exactly "S" counts as yes; an empty text, a lower-case "s" or a longer value gives "0".
    return std::strcmp(v, "S") == 0 ? "1" : "0";
}

bool Particula(const std::string& palabra)
{
    // The match is exact and in capitals, so "de" is not a particle here.
    for (const char* p : {"DE", "LA", "DEL", "LAS", "LOS", "Y", "SAN"})
        if (palabra == p)
            return true;
    return false;
}

// The two surnames: the first runs to the first word that is not a particle.
void Apellidos(const char* texto, std::string& primero, std::string& segundo)
{
    // "DE LA CRUZ PEREZ" splits into four words. k passes over DE and LA and stops at 2 (CRUZ), so
    // words 0 to 2 form "DE LA CRUZ" and the rest, "PEREZ", is the second surname.
    std::vector<std::string> palabras;
    for (const char* p = texto; *p;) {
        while (*p == ' ')
            ++p;
        const char* fin = p;
        while (*fin && *fin != ' ')
            ++fin;
        // Trailing blanks leave fin equal to p at the end of the text; without this test they
        // would add an empty word.
        if (fin > p)
            palabras.emplace_back(p, fin);
        p = fin;
    }
    std::size_t k = 0;
    // Stopping one short of the end keeps k on a real word: "DE LA" has only particles, k ends at
    // 1, and both words go to the first surname with the second empty. The k + 1 form also holds
    // for an empty list, where size() - 1 would wrap around.
    while (k + 1 < palabras.size() && Particula(palabras[k]))
        ++k;
    // The caller passes the same two strings for every worker, so the previous surnames must go
    // before words are appended.
    primero.clear();
    segundo.clear();
    for (std::size_t i = 0; i < palabras.size(); ++i) {
        std::string& destino = i <= k ? primero : segundo;
        if (!destino.empty())
            destino += ' ';
        destino += palabras[i];
    }
}

// Columns of a statement by name.
struct TColumnas
{
    std::map<std::string, int> indice;
    explicit TColumnas(sqlite3_stmt* st)
    {
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            std::string n = sqlite3_column_name(st, i);
            // The selection's columns may be spelled in lower case while the lookups use capitals.
            // The cast to unsigned char is needed because toupper is undefined for negative char
            // values.
            for (char& c : n)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            // emplace does not overwrite: if a name repeats in the result, its first column is the
            // one found.
            indice.emplace(n, i);
        }
    }
    int operator[](const char* nombre) const
    {
        const auto it = indice.find(nombre);
        // Ends the program instead of returning an index, so a renamed or dropped column cannot
        // quietly put another value in a file.
        if (it == indice.end()) {
            std::fprintf(stderr, "piso_registro_bench: falta la columna %s\n", nombre);
            std::exit(2);
        }
        return it->second;
    }
};

// Stems of the 13 address columns; main adds "1" or "2" for the two addresses (TIV_DIR1,
// TIV_DIR2). Their order here is the order of the fields in the ".ide" line.
const char* const kDireccion[] = {"TIV_DIR", "NBV_DIR", "NUV_DIR", "DTO_DIR", "INT_DIR", "MAN_DIR", "LOT_DIR",
                                  "KIL_DIR", "BLK_DIR", "ETA_DIR", "TIZ_DIR", "NBZ_DIR", "REF_DIR"};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s BASE.db CARPETA\n", argv[0]);
        return 2;
    }
    // The clock covers opening the database, the lookups, the selection and the writing of the
    // files, up to the last fclose.
    const auto inicio = std::chrono::steady_clock::now();
    sqlite3* db = piso::AbrirSoloLectura(argv[1], "piso_registro_bench");
    // ISO dates, so that plain text comparison orders them by time; they serve both as statement
    // parameters and in the strcmp tests on the start date.
    const char* desde = "2024-03-01";
    const char* hasta = "2024-03-31";
    const std::string carpeta = argv[2];

    // The company's RUC, its document types and its risk centre.
    std::string ruc;
    {
        sqlite3_stmt* st = Preparar(db, "SELECT NIT_EMPR FROM GN_EMPRE WHERE COD_EMPR = 1");
        if (sqlite3_step(st) == SQLITE_ROW)
            ruc = Texto(st, 0);
        sqlite3_finalize(st);
    }
    std::map<std::string, std::string> tiposDocumento;
    {
        sqlite3_stmt* st = Preparar(db, "SELECT TIP_DUCO, HOM_NOEL FROM GN_DEMPR WHERE COD_EMPR = 1");
        // Keyed by the first character of TIP_DUCO, the same cut made on each worker's TIP_DOCU
        // below. The first row of a letter wins, and a NULL HOM_NOEL adds no entry.
        while (sqlite3_step(st) == SQLITE_ROW)
            if (sqlite3_column_type(st, 1) != SQLITE_NULL)
                tiposDocumento.emplace(std::string(Texto(st, 0), 0, 1), Ajustar(2, Texto(st, 1)));
        sqlite3_finalize(st);
    }
    std::string riesgoEmpresa;
    {
        sqlite3_stmt* st = Preparar(db, "SELECT IND_RIES FROM NM_PARAM WHERE COD_EMPR = 1");
        if (sqlite3_step(st) == SQLITE_ROW)
            riesgoEmpresa = Texto(st, 0);
        sqlite3_finalize(st);
    }

    // SUNAT's code of each country (Tabla 26), for the documents that carry one.
    std::map<std::string, std::string> paises;
    {
        sqlite3_stmt* st = Preparar(db, "SELECT COD_PAIS, IND_PAIS FROM GN_PAISE");
        // Padded to three positions, so a stored "4" becomes "004".
        while (sqlite3_step(st) == SQLITE_ROW)
            paises.emplace(Texto(st, 0), Ajustar(3, Texto(st, 1)));
        sqlite3_finalize(st);
    }

    // The risk centre of the work centre holding an establishment code.
    std::map<std::string, std::string> riesgoCentro;
    {
        // If several work centres share an establishment code, the first one read gives the risk.
        sqlite3_stmt* st = Preparar(db, "SELECT COD_ESTA, IND_RIES FROM NM_CENTP WHERE COD_EMPR = 1");
        while (sqlite3_step(st) == SQLITE_ROW)
            riesgoCentro.emplace(Texto(st, 0), Texto(st, 1));
        sqlite3_finalize(st);
    }

    std::vector<TArchivo> archivos;
    // Returns a reference into the vector, valid only while the vector does not reallocate.
    const auto archivo = [&](const std::string& nombre, bool unaVez) -> TArchivo& {
        // The braces fill TArchivo in the order its fields are declared; reordering the fields
        // means changing this line too.
        archivos.push_back({nombre, {}, {}, unaVez, 0});
        return archivos.back();
    };
    // Must come before the first call of archivo: esp to cta are references into this vector and
    // are used until the end of the pass. The calls below add exactly 16 files (6 with lines, 8 in
    // the loop, 2 for the dependants); one more without a larger reserve would move the elements
    // and leave those references dangling.
    archivos.reserve(16);
    const std::string rp = "RP_" + ruc;
    // The dependants' files are named by the day of the run.
    char hoy[16];
    {
        const std::time_t ahora = std::time(nullptr);
        // Day, month and year of the local date as eight digits: 5 March 2024 gives "05032024".
        std::strftime(hoy, sizeof hoy, "%d%m%Y", std::localtime(&ahora));
    }
    const std::string rd = "RD_" + ruc + "_" + hoy;
    // Many workers share an establishment, so the same line is offered again and again and is kept
    // once.
    TArchivo& esp = archivo(rp + ".esp", true);
    // Needs no duplicate check, like ".tra" and ".cta": declarados already lets each worker
    // through once.
    TArchivo& ide = archivo(rp + ".ide", false);
    TArchivo& tra = archivo(rp + ".tra", false);
    // A worker's contracts, or several joined rows of one contract, can yield identical lines; the
    // same holds for ".est".
    TArchivo& per = archivo(rp + ".per", true);
    TArchivo& est = archivo(rp + ".est", true);
    TArchivo& cta = archivo(rp + ".cta", false);
    // Nothing is added to these files or to the two dependants' files, but the final loop still
    // creates them with zero bytes.
    for (const char* vacio : {".edd", ".ldd", ".med", ".pen", ".pfl", ".ter", ".lug", ".edu"})
        archivo(rp + vacio, false);
    archivo(rd + "_ALTA.TXT", false);
    archivo(rd + "_BAJA.TXT", false);

    // The selection in the run's order, each contract with its parameters and its bank account.
    const std::string sql =
        "SELECT q.*, p.TIP_TRAB AS P_TIP_TRAB, p.REG_LABO AS P_REG_LABO, p.NIV_EDUC AS P_NIV_EDUC,"
        " p.OCU_PACI AS P_OCU_PACI, p.NUM_CUSS AS P_NUM_CUSS, p.SCT_PENS AS P_SCT_PENS, p.TIP_CONT AS P_TIP_CONT,"
        " p.REG_ALTE AS P_REG_ALTE, p.JOR_MAXI AS P_JOR_MAXI, p.HOR_NOCT AS P_HOR_NOCT, p.SIN_DICA AS P_SIN_DICA,"
        " p.PER_REMU AS P_PER_REMU, p.EPS_SITU AS P_EPS_SITU, p.QUI_EXON AS P_QUI_EXON, p.SIT_ESPT AS P_SIT_ESPT,"
        " p.TIP_PAGO AS P_TIP_PAGO, p.CAT_OCEM AS P_CAT_OCEM, p.CON_DOTR AS P_CON_DOTR, p.RUC_TIPO AS P_RUC_TIPO,"
        " p.REG_SALU AS P_REG_SALU, p.REG_PENS AS P_REG_PENS, p.EPS_PROP AS P_EPS_PROP, p.SCT_SALU AS P_SCT_SALU,"
        " p.COD_ESTA AS P_COD_ESTA, p.TIP_PENS AS P_TIP_PENS, p.PER_FORM AS P_PER_FORM, p.TIP_DESP AS P_TIP_DESP,"
        " p.DIR_RSUN AS P_DIR_RSUN,"
        " p.TIV_DIR1, p.NBV_DIR1, p.NUV_DIR1, p.DTO_DIR1, p.INT_DIR1, p.MAN_DIR1, p.LOT_DIR1, p.KIL_DIR1,"
        " p.BLK_DIR1, p.ETA_DIR1, p.TIZ_DIR1, p.NBZ_DIR1, p.REF_DIR1, p.DTO_DSU1, p.MPI_DSU1, p.LOC_DSU1,"
        " p.TIV_DIR2, p.NBV_DIR2, p.NUV_DIR2, p.DTO_DIR2, p.INT_DIR2, p.MAN_DIR2, p.LOT_DIR2, p.KIL_DIR2,"
        " p.BLK_DIR2, p.ETA_DIR2, p.TIZ_DIR2, p.NBZ_DIR2, p.REF_DIR2, p.DTO_DSU2, p.MPI_DSU2, p.LOC_DSU2,"
        " b.NRO_CUEN AS B_NRO_CUEN, n.COD_SUC1 AS B_COD_SUC1, p.COD_EMPL AS P_COD_EMPL"
        " FROM (" + TDtmNmGenmg::SentenciaEmpleados(QStringLiteral("SUNAT"), false).toStdString() + ") q"
        " LEFT JOIN NM_PESUN p ON p.COD_EMPR = q.cod_empr AND p.COD_EMPL = q.cod_empl AND p.NRO_CONT = q.nro_cont"
        " LEFT JOIN NM_CUENT b ON b.COD_EMPR = q.cod_empr AND b.COD_EMPL = q.cod_empl AND b.NRO_CONT = q.nro_cont"
        "  AND b.TIP_ENTI = 'BAN'"
        " LEFT JOIN NM_ENTID n ON n.COD_EMPR = b.COD_EMPR AND n.TIP_ENTI = 'BAN' AND n.COD_ENTI = b.COD_ENTI"
        "  AND n.COD_SUCU = b.COD_SUCU"
        " ORDER BY q.cod_empl, q.nro_cont, q.tip_enti, q.cod_enti";
    sqlite3_stmt* st = Preparar(db, sql);
    // Company 1, the same one the lookup queries above name literally.
    sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":PSM_COD_EMPR"), 1);
    piso::Atar(st, ":FECINIC", desde);
    piso::Atar(st, ":FECFINA", hasta);
    // Column names are available once the statement is prepared, so the fixed positions are
    // resolved here, before the first row, and not searched again for each row.
    const TColumnas c(st);
    const int cEmpl = c["COD_EMPL"], cDocu = c["TIP_DOCU"], cRel = c["REL_EMPL"], cActi = c["IND_ACTI"],
              cIngr = c["FEC_INGR"], cNaci = c["FEC_NACI"], cApe = c["APE_EMPL"], cNom = c["NOM_EMPL"],
              cSexo = c["SEX_EMPL"], cPaiNaci = c["PAI_NACI"], cPaiExtr = c["PAI_EXTR"], cTel = c["TEL_RESI"],
              cMail = c["BOX_MAIL"], cPaiExpe = c["PAI_EXPE"], cDisc = c["IND_DISC"], cSueldo = c["SUE_BASI"],
              cParam = c["P_COD_EMPL"];
    // First index: address 1 or 2. Second: position in kDireccion, or department, province and
    // district part of the location code.
    int cDir[2][13], cUbi[2][3];
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < 13; ++i)
            cDir[k][i] = c[(std::string(kDireccion[i]) + char('1' + k)).c_str()];
        int i = 0;
        for (const char* parte : {"DTO_DSU", "MPI_DSU", "LOC_DSU"})
            cUbi[k][i++] = c[(std::string(parte) + char('1' + k)).c_str()];
    }
    // Reads a parameter column of the row st stands on at the moment of the call, by its name
    // without the "P_" prefix.
    const auto p = [&](const char* nombre) { return Texto(st, c[(std::string("P_") + nombre).c_str()]); };

    // Workers whose ".ide", ".tra" and ".cta" lines are already built.
    std::unordered_set<long long> declarados;
    std::string primero, segundo, linea;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // P_COD_EMPL comes from the left join, so NULL means no NM_PESUN row matched this
        // contract.
        if (sqlite3_column_type(st, cParam) == SQLITE_NULL)
            continue; // a worker without parameters is written nowhere
        const long long empleado = sqlite3_column_int64(st, cEmpl);
        // A letter missing from the map gives an empty document type, not an error.
        const std::string documento = tiposDocumento[std::string(Texto(st, cDocu), 0, 1)];
        // REL_EMPL is the document number when stored, otherwise the employee code: type "01" and
        // employee 25 without REL_EMPL give "01|25|".
        const std::string identificacion =
            documento + '|' + (sqlite3_column_type(st, cRel) != SQLITE_NULL ? Texto(st, cRel) : std::to_string(empleado)) + '|';
        // The document's issuing country: only a passport (07) and a foreign identity document
        // (24) carry one, SUNAT's code of the stored country.
        const std::string personaTrabajador =
            identificacion + (documento == "07" || documento == "24" ? paises[Texto(st, cPaiExpe)] : std::string()) + '|';
        // The form ".per" and ".est" use, with the country field always empty: "01|25||".
        const std::string persona = identificacion + '|';
        // Both ends of the period count, so a start date of 2024-03-31 is still a joining.
        const bool ingreso = std::strcmp(Texto(st, cActi), "A") == 0 && std::strcmp(Texto(st, cIngr), desde) >= 0 &&
                             std::strcmp(Texto(st, cIngr), hasta) <= 0;
        const bool categoria1 = !*p("TIP_PENS") && std::strcmp(p("PER_FORM"), "S") != 0 &&
                                std::strcmp(p("TIP_DESP"), "T") != 0;
        // NULL is kept empty here because padding would turn it into "00"; a stored "5" becomes
        // "05".
        const std::string tipo = sqlite3_column_type(st, c["P_TIP_TRAB"]) == SQLITE_NULL ? std::string()
                                                                                         : Ajustar(2, p("TIP_TRAB"));
        const std::string establecimiento = p("COD_ESTA");
        // 1 ".esp": own establishments of the workers not placed elsewhere
        if (!establecimiento.empty() && std::strcmp(p("TIP_DESP"), "D") != 0) {
            // An establishment that no work centre holds takes the company's own risk.
            const auto centro = riesgoCentro.find(establecimiento);
            esp.Agregar(establecimiento + '|' + (centro != riesgoCentro.end() ? centro->second : riesgoEmpresa) + '|');
        }
        // ingreso is tested first, so a contract that began outside the period does not mark the
        // worker as declared. The first qualifying row in the run's order supplies all three
        // lines, bank account included.
        if (ingreso && declarados.insert(empleado).second) {
            // 4 ".ide"
            linea = personaTrabajador + FechaSunat(Texto(st, cNaci)) + '|';
            Apellidos(Texto(st, cApe), primero, segundo);
            linea += primero + '|' + segundo + '|';
            std::string nombre = Texto(st, cNom);
            while (!nombre.empty() && nombre.back() == ' ')
                nombre.pop_back();
            linea += nombre + '|';
            const char* sexo = Texto(st, cSexo);
            linea += std::string(*sexo == 'M' ? "1" : *sexo == 'F' ? "2" : "") + '|';
            // Country 6 gives the fixed code; otherwise PAI_EXTR is added to 9000, so 45 gives
            // "9045". With neither, the field stays empty.
            if (sqlite3_column_int(st, cPaiNaci) == 6 && sqlite3_column_type(st, cPaiNaci) != SQLITE_NULL)
                linea += "9006";
            else if (sqlite3_column_type(st, cPaiExtr) != SQLITE_NULL)
                linea += std::to_string(9000 + sqlite3_column_int64(st, cPaiExtr));
            // Closes the nationality field and leaves the next one empty.
            linea += "||";
            linea += std::string(Texto(st, cTel)) + '|' + Texto(st, cMail) + '|';
            for (int k = 0; k < 2; ++k) {
                for (int i = 0; i < 13; ++i)
                    linea += std::string(Texto(st, cDir[k][i])) + '|';
                // The location code needs its three parts: "15", "1" and "3" give "150103", while
                // one NULL empties the whole field.
                bool completo = true;
                std::string ubigeo;
                for (int i = 0; i < 3; ++i) {
                    completo = completo && sqlite3_column_type(st, cUbi[k][i]) != SQLITE_NULL;
                    ubigeo += Ajustar(2, Texto(st, cUbi[k][i]));
                }
                linea += (completo ? ubigeo : std::string()) + '|';
            }
            linea += std::string(p("DIR_RSUN")) + '|';
            ide.Agregar(linea);
            // 5 ".tra"
            std::vector<std::string> f{p("REG_LABO"), Ajustar(2, p("NIV_EDUC")), Ajustar(6, p("OCU_PACI")),
                                       SiNo(Texto(st, cDisc)), p("NUM_CUSS")};
            // Empty or "N" is "0"; any other value is "1".
            f.push_back(!*p("SCT_PENS") || std::strcmp(p("SCT_PENS"), "N") == 0 ? "0" : "1");
            f.insert(f.end(), {p("TIP_CONT"), SiNo(p("REG_ALTE")), SiNo(p("JOR_MAXI")), SiNo(p("HOR_NOCT")),
                               SiNo(p("SIN_DICA")), p("PER_REMU")});
            char sueldo[32];
            std::snprintf(sueldo, sizeof sueldo, "%.2f", sqlite3_column_double(st, cSueldo));
            f.push_back(sueldo);
            const char* activo = Texto(st, cActi);
            // The worker's status decides first; EPS_SITU is used only when it is none of A, R or
            // I.
            f.push_back(*activo == 'A' || *activo == 'R' ? "1" : *activo == 'I' ? "0" : p("EPS_SITU"));
            f.insert(f.end(), {SiNo(p("QUI_EXON")), p("SIT_ESPT"), Ajustar(1, p("TIP_PAGO"), ' '),
                               Ajustar(2, p("CAT_OCEM")), p("CON_DOTR"), p("RUC_TIPO")});
            // What SUNAT leaves out for the worker's type goes empty (fields counted from 4).
            const int t = tipo.empty() ? -1 : std::atoi(tipo.c_str());
            const auto de = [t](std::initializer_list<int> tipos) {
                return std::find(tipos.begin(), tipos.end(), t) != tipos.end();
            };
            // Each entry pairs field numbers with whether the worker's type drops them. Type 88
            // matches the rules for 9 and 21; a worker without a type has t = -1 and matches none.
            const std::pair<std::vector<int>, bool> noVan[] = {
                {{4, 10, 14, 15, 20}, de({23, 66, 71, 73})}, {{5}, de({23, 66, 71, 73, 77})},
                {{6}, de({23, 66, 71})}, {{7}, de({66})}, {{9}, de({88, 98})},
                {{21}, de({19, 20, 21, 23, 66, 71, 88, 89, 90, 91, 98})}};
            // f holds fields 4 to 23, since personaTrabajador already carries the first three;
            // field 21 is f[17], CAT_OCEM. Values are cleared, not erased, so every separator
            // keeps its place. Adding or moving an element of f shifts these numbers.
            for (const auto& [numeros, van] : noVan)
                if (van)
                    for (int n : numeros)
                        f[std::size_t(n - 4)].clear();
            linea = personaTrabajador;
            for (const std::string& campo : f)
                linea += campo + '|';
            tra.Agregar(linea);
            // 30 ".cta"
            const bool conCuenta = sqlite3_column_type(st, c["B_NRO_CUEN"]) != SQLITE_NULL;
            linea = personaTrabajador + (conCuenta ? Ajustar(3, Texto(st, c["B_COD_SUC1"])) : std::string()) + '|' +
                    Texto(st, c["B_NRO_CUEN"]) + '|';
            cta.Agregar(linea);
        }
        // 11 ".per", new workers: register types 1 to 5
        if (ingreso) {
            const std::string fecha = FechaSunat(Texto(st, cIngr));
            // Type 2 for a worker of type 21 who joined on 15 March gives
            // "01|25||1|2|15/03/2024||21||"; the field after the start date is left empty.
            const auto fila = [&](int registro, const std::string& indicador, const std::string& eps = std::string()) {
                per.Agregar(persona + "1|" + std::to_string(registro) + '|' + fecha + "||" + indicador + '|' + eps + '|');
            };
            fila(1, std::string());
            if (categoria1) {
                fila(2, tipo);
                const std::string salud = p("REG_SALU");
                // The EPS provider goes only with health regimes "01" and "03".
                fila(3, salud, salud == "01" || salud == "03" ? p("EPS_PROP") : "");
                fila(4, p("REG_PENS"));
            }
            const std::string sctr = p("SCT_SALU");
            if (categoria1 && (sctr == "1" || sctr == "2"))
                fila(5, sctr);
        }
        // 17 ".est": current category 1 workers
        if (categoria1 && std::strcmp(Texto(st, cActi), "I") != 0 && tipo != "66" && tipo != "71" && tipo != "73" &&
            tipo != "88")
            est.Agregar(persona + ruc + '|' + establecimiento + '|');
    }
    // Finalized before the close, since sqlite3_close refuses a connection that still has open
    // statements.
    sqlite3_finalize(st);
    sqlite3_close(db);

    std::size_t lineas = 0, bytes = 0;
    for (const TArchivo& a : archivos) {
        // Binary mode keeps the CR LF pairs as built. fopen does not create folders, so the folder
        // must exist; a failure ends the run with the earlier files already written.
        std::FILE* f = std::fopen((carpeta + '/' + a.nombre).c_str(), "wb");
        if (!f)
            return 2;
        std::fwrite(a.bytes.data(), 1, a.bytes.size(), f);
        std::fclose(f);
        lineas += a.lineas;
        bytes += a.bytes.size();
    }
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    std::printf("segundos=%.3f archivos=%zu lineas=%zu bytes=%zu\n", segundos, archivos.size(), lineas, bytes);
    return 0;
}
