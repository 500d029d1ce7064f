#pragma once
// The generated year the book benchmarks run on: N voucher lines in year `year` of an open copy of the
// standard database (the year itself made with PNAMMOI first), and the statistics of every journal index
// brought up to date. A second year in the same database takes its keys above
// keyBase, clear of the first one's.
#include <algorithm>

#include "JournalStats.h"
#include "platform/fb/Connection.h"

// The generator takes its keys itself: G_ID moves past them, so a program run on the year (a voucher
// saved, the 008 run) draws keys of its own.
inline void keysTaken(fb::Connection& c, long long last)
{
    c.selectOne("SELECT GEN_ID(G_ID, MAXVALUE(0, :K - GEN_ID(G_ID, 0))) FROM RDB$DATABASE",
                {{"K", fb::Value(last)}});
}

inline void generateBookYear(fb::Connection& c, int year, long long lines, long long keyBase = 0)
{
    // Three lines a voucher; cash (1111) on a third of them, the rest over spending, funds,
    // payables, deposits, stock and revenue accounts; dates spread over the year.
    c.execute(R"(EXECUTE BLOCK (N BIGINT = :N, NAM INTEGER = :NAM, B BIGINT = :B) AS
        DECLARE I BIGINT = 0; DECLARE H BIGINT = 0; DECLARE K INTEGER;
        DECLARE TKN VARCHAR(8); DECLARE TKC VARCHAR(8); DECLARE D DATE;
        BEGIN
          WHILE (I < N) DO BEGIN
            IF (MOD(I, 3) = 0) THEN BEGIN
              H = H + 1;
              D = DATEADD(DAY, MOD(H * 7, 365), CAST(NAM || '-01-01' AS DATE));
              INSERT INTO CTKT_H (STT_REC, NAM, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI)
                VALUES (:B + :H, :NAM, MOD(:H, 100000), :D, :D, 'Chứng từ ' || :H);
            END
            K = MOD(I * 37 + H, 12);
            TKN = DECODE(K, 0, '1111', 1, '661211', 2, '661212', 3, '1121', 4, '152', 5, '3311',
                            6, '1111', 7, '661221', 8, '3318', 9, '2411', 10, '1111', '6612');
            TKC = DECODE(MOD(K + 5, 12), 0, '461211', 1, '1111', 2, '1121', 3, '3311', 4, '5111',
                            6, '1111', 7, '461212', 8, '152', 9, '3341', 10, '461221', '4612');
            IF (TKN = '6612') THEN TKN = '661211';
            IF (TKC = '4612') THEN TKC = '461211';
            IF (TKN = TKC) THEN TKC = '461211';
            INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, TK_CO, TIEN, SL)
              VALUES (:NAM, :B + :H, :B + :I + 1, :TKN, :TKC, 1000 + MOD(:I * 7919, 5000000), 0);
            I = I + 1;
          END
        END)",
              {{"N", fb::Value(lines)}, {"NAM", year}, {"B", fb::Value(keyBase)}});
    keysTaken(c, keyBase + lines);
    refreshJournalStatistics(c);
}

// The generated year of the statements (posting-voucher prints, registers, journal-ledger, listings):
// N voucher lines of three per voucher, each voucher filed under the posting voucher of its month and
// account ("month * 10 + slot": 0 credits 1111, 1 debits 1111, 2 credits 1121, 3 debits 1121,
// 4 debits 661211) except the off-balance ones (N00811 credits, filed under none). Lines carry
// chapter-type-item (01) and nature (03) codes; 461/661 and 2411 items (11) and sources (22), 5111,
// 531 and 631 activities (06), 3311 suppliers (13) on either side. Openings in CDTK for cash, funds
// and suppliers (both sides). Keys from keyBase as in generateBookYear. refreshStatistics false leaves
// the index statistics as they were before (year creation's, on the empty journal).
inline void generateStatementYear(fb::Connection& c, int year, long long lines, long long keyBase = 0,
                                  bool refreshStatistics = true)
{
    const fb::Params y{{"NAM", year}};
    c.execute(R"(EXECUTE BLOCK (NAM INTEGER = :NAM) AS
        DECLARE I INTEGER;
        BEGIN
          I = 1;
          WHILE (I <= 4) DO BEGIN
            UPDATE OR INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET)
              VALUES (:NAM, '01', 'CLK' || :I, 'Chương, loại, khoản ' || :I, 'C') MATCHING (NAM, STT_NH, MA_HIEU);
            I = I + 1;
          END
          I = 1;
          WHILE (I <= 3) DO BEGIN
            UPDATE OR INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET)
              VALUES (:NAM, '06', 'HD' || :I, 'Hoạt động ' || :I, 'C') MATCHING (NAM, STT_NH, MA_HIEU);
            I = I + 1;
          END
          I = 1;
          WHILE (I <= 20) DO BEGIN
            UPDATE OR INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET)
              VALUES (:NAM, '13', 'NCC' || LPAD(:I, 2, '0'), 'Nhà cung cấp ' || :I, 'C') MATCHING (NAM, STT_NH, MA_HIEU);
            I = I + 1;
          END
          I = 1;
          WHILE (I <= 12) DO BEGIN
            -- Trimmed: the union's literals are CHAR, padded to the longest ("1111  " finds no line).
            INSERT INTO DMCTGS (NAM, MA_HIEU, TEN_HIEU, NGAY_CTGS, NOCO, TK)
              SELECT :NAM, :I * 10 + S.K, TRIM(S.T), DATEADD(DAY, -1, DATEADD(MONTH, :I, CAST(:NAM || '-01-01' AS DATE))),
                     S.NC, TRIM(S.TK)
              FROM (SELECT 0 AS K, 'Ghi Có 1111' AS T, 'C' AS NC, '1111' AS TK FROM RDB$DATABASE
                    UNION ALL SELECT 1, 'Ghi Nợ 1111', 'N', '1111' FROM RDB$DATABASE
                    UNION ALL SELECT 2, 'Ghi Có 1121', 'C', '1121' FROM RDB$DATABASE
                    UNION ALL SELECT 3, 'Ghi Nợ 1121', 'N', '1121' FROM RDB$DATABASE
                    UNION ALL SELECT 4, 'Ghi Nợ 661211', 'N', '661211' FROM RDB$DATABASE) S
              WHERE NOT EXISTS (SELECT 1 FROM DMCTGS G WHERE G.NAM = :NAM AND G.MA_HIEU = :I * 10 + S.K);
            I = I + 1;
          END
        END)",
              y);
    c.execute(R"(EXECUTE BLOCK (N BIGINT = :N, NAM INTEGER = :NAM, B BIGINT = :B) AS
        DECLARE I BIGINT = 0; DECLARE H BIGINT = 0; DECLARE S INTEGER; DECLARE K INTEGER;
        DECLARE D DATE; DECLARE CT VARCHAR(3); DECLARE GS VARCHAR(10);
        DECLARE TK VARCHAR(8); DECLARE DU VARCHAR(8); DECLARE TKN VARCHAR(8); DECLARE TKC VARCHAR(8);
        DECLARE G1N VARCHAR(2); DECLARE M1N VARCHAR(20); DECLARE G2N VARCHAR(2); DECLARE M2N VARCHAR(20);
        DECLARE G3N VARCHAR(2); DECLARE M3N VARCHAR(20); DECLARE G1C VARCHAR(2); DECLARE M1C VARCHAR(20);
        DECLARE G2C VARCHAR(2); DECLARE M2C VARCHAR(20); DECLARE G3C VARCHAR(2); DECLARE M3C VARCHAR(20);
        DECLARE SIDE CHAR(1); DECLARE ITEM VARCHAR(20); DECLARE SRC VARCHAR(20); DECLARE ACT VARCHAR(20);
        DECLARE SUP VARCHAR(20);
        BEGIN
          WHILE (I < N) DO BEGIN
            IF (MOD(I, 3) = 0) THEN BEGIN
              H = H + 1;
              D = DATEADD(DAY, MOD(H * 7, 365), CAST(NAM || '-01-01' AS DATE));
              K = MOD(H * 7, 10);
              S = DECODE(K, 0, 0, 1, 0, 2, 0, 3, 1, 4, 1, 5, 2, 6, 2, 7, 3, 8, 4, 5);
              CT = DECODE(S, 0, 'PC', 1, 'PT', 2, 'BN', 3, 'BC', 4, 'CTK', 'D08');
              GS = IIF(S = 5, NULL, EXTRACT(MONTH FROM D) * 10 + S);
              INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, SO_CTGS, DIEN_GIAI)
                VALUES (:B + :H, :NAM, :CT, :CT || :H, :D, :D, :GS, 'Chứng từ ' || :H);
            END
            K = MOD(I * 37 + H, 8);
            TK = DECODE(S, 0, '1111', 1, '1111', 2, '1121', 3, '1121', 4, '661211', 'N00811');
            SIDE = DECODE(S, 0, 'C', 1, 'N', 2, 'C', 3, 'N', 4, 'N', 'C');
            IF (S = 0) THEN DU = DECODE(K, 0, '661211', 1, '661212', 2, '3311', 3, '312', 4, '631', 5, '152',
                                         6, '2411', '661221');
            ELSE IF (S = 1) THEN DU = DECODE(MOD(K, 5), 0, '461211', 1, '5111', 2, '531', 3, '3311', '312');
            ELSE IF (S = 2) THEN DU = DECODE(MOD(K, 4), 0, '661211', 1, '3311', 2, '2411', '1111');
            ELSE IF (S = 3) THEN DU = DECODE(MOD(K, 4), 0, '461211', 1, '461212', 2, '5111', '531');
            ELSE IF (S = 4) THEN DU = DECODE(MOD(K, 3), 0, '152', 1, '3341', '3311');
            ELSE DU = NULL;
            IF (SIDE = 'N') THEN BEGIN TKN = TK; TKC = DU; END ELSE BEGIN TKN = DU; TKC = TK; END
            ITEM = DECODE(MOD(I, 11), 0, '6000', 1, '6001', 2, '6049', 3, '6050', 4, '6100', 5, '6101',
                          6, '6105', 7, '6106', 8, '6107', 9, '6112', '6113');
            SRC = DECODE(MOD(I, 3), 0, '12', 1, '13', '14');
            ACT = 'HD' || (MOD(I, 3) + 1);
            SUP = 'NCC' || LPAD(MOD(I * 13, 20) + 1, 2, '0');
            G1N = NULL; M1N = NULL; G2N = NULL; M2N = NULL; G3N = NULL; M3N = NULL;
            G1C = NULL; M1C = NULL; G2C = NULL; M2C = NULL; G3C = NULL; M3C = NULL;
            IF (TKN STARTING WITH '661' OR TKN = '2411') THEN BEGIN G2N = '22'; M2N = SRC; G3N = '11'; M3N = ITEM; END
            IF (TKC STARTING WITH '461' OR TKC STARTING WITH 'N008') THEN
              BEGIN G2C = '22'; M2C = SRC; G3C = '11'; M3C = ITEM; END
            IF (TKN = '631') THEN BEGIN G1N = '06'; M1N = ACT; END
            IF (TKC = '5111' OR TKC = '531') THEN BEGIN G1C = '06'; M1C = ACT; END
            IF (TKN = '3311') THEN BEGIN G1N = '13'; M1N = SUP; END
            IF (TKC = '3311') THEN BEGIN G1C = '13'; M1C = SUP; END
            INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, NHOM_CLK, MA_CLK, NHOM_NV, MA_NV, TK_NO, NHOM_NO1, MA_NO1,
                                NHOM_NO2, MA_NO2, NHOM_NO3, MA_NO3, TK_CO, NHOM_CO1, MA_CO1, NHOM_CO2, MA_CO2,
                                NHOM_CO3, MA_CO3, TIEN, SL, NOI_DUNG)
              VALUES (:NAM, :B + :H, :B + :I + 1, '01', 'CLK' || (MOD(:I, 4) + 1), '03', MOD(:I, 2) + 1, :TKN, :G1N,
                      :M1N, :G2N, :M2N, :G3N, :M3N, :TKC, :G1C, :M1C, :G2C, :M2C, :G3C, :M3C,
                      1000 + MOD(:I * 7919, 5000000), 0, 'Nội dung ' || MOD(:I, 50));
            I = I + 1;
          END
        END)",
              {{"N", fb::Value(lines)}, {"NAM", year}, {"B", fb::Value(keyBase)}});
    // Openings: cash, funds by source and item, suppliers owed and owing.
    c.execute(R"(EXECUTE BLOCK (NAM INTEGER = :NAM, B BIGINT = :B) AS
        DECLARE I INTEGER = 1;
        BEGIN
          INSERT INTO CDTK (ID, NAM, THANG, TK, DU_NO1, DU_CO1) VALUES (:B + 1, :NAM, 1, '1111', 500000000, 0);
          INSERT INTO CDTK (ID, NAM, THANG, TK, DU_NO1, DU_CO1) VALUES (:B + 2, :NAM, 1, '1121', 900000000, 0);
          WHILE (I <= 20) DO BEGIN
            INSERT INTO CDTK (ID, NAM, THANG, TK, NHOM_SO1, MA_SO1, DU_NO1, DU_CO1)
              VALUES (:B + 10 + :I, :NAM, 1, '3311', '13', 'NCC' || LPAD(:I, 2, '0'),
                      IIF(MOD(:I, 2) = 0, 1000000 * :I, 0), IIF(MOD(:I, 2) = 1, 1000000 * :I, 0));
            INSERT INTO CDTK (ID, NAM, THANG, TK, NHOM_SO2, MA_SO2, NHOM_SO3, MA_SO3, DU_NO1, DU_CO1)
              VALUES (:B + 40 + :I, :NAM, 1, '461211', '22', DECODE(MOD(:I, 3), 0, '12', 1, '13', '14'), '11',
                      DECODE(MOD(:I, 11), 0, '6000', 1, '6001', 2, '6049', 3, '6050', 4, '6100', 5, '6101',
                             6, '6105', 7, '6106', 8, '6107', 9, '6112', '6113'), 0, 20000000);
            I = I + 1;
          END
        END)",
              {{"NAM", year}, {"B", fb::Value(keyBase)}});
    keysTaken(c, keyBase + std::max(lines, 1000LL));  // the openings' keys lie under keyBase + 1000
    if (refreshStatistics) refreshJournalStatistics(c);
}

// Funds the statement year lacks, for the settlements of projects (462/662) and of other sources
// (461281/661281, 461181/661181): n vouchers of one line each through the year, every other one
// spending 6621 from 462121, the rest 661281 from 461281 and 661181 from 461181 in turn, by
// chapter-type-item, source and item, keyed from keyBase; then the journal's statistics recomputed
// (refreshStatistics false: left as they were).
inline void addFundLines(fb::Connection& c, int year, long long n, long long keyBase = 50'000'000,
                         bool refreshStatistics = true)
{
    c.execute(R"(EXECUTE BLOCK (N BIGINT = :N, NAM INTEGER = :NAM, B BIGINT = :B) AS
        DECLARE I BIGINT = 0; DECLARE D DATE; DECLARE ITEM VARCHAR(20); DECLARE SRC VARCHAR(20);
        DECLARE TKN VARCHAR(8); DECLARE TKC VARCHAR(8);
        BEGIN
          WHILE (I < N) DO BEGIN
            D = DATEADD(DAY, MOD(I * 11, 365), CAST(NAM || '-01-01' AS DATE));
            ITEM = DECODE(MOD(I, 5), 0, '6000', 1, '6050', 2, '6100', 3, '6105', '6113');
            SRC = DECODE(MOD(I, 3), 0, '12', 1, '13', '14');
            TKN = DECODE(MOD(I, 4), 1, '661281', 3, '661181', '6621');
            TKC = DECODE(MOD(I, 4), 1, '461281', 3, '461181', '462121');
            INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI)
              VALUES (:B + :I, :NAM, 'CTK', 'KP' || :I, :D, :D, 'Chi kinh phí ' || :I);
            INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, NHOM_CLK, MA_CLK, TK_NO, NHOM_NO2, MA_NO2, NHOM_NO3,
                                MA_NO3, TK_CO, NHOM_CO2, MA_CO2, NHOM_CO3, MA_CO3, TIEN, NOI_DUNG)
              VALUES (:NAM, :B + :I, :B + :I, '01', 'CLK' || (MOD(:I, 4) + 1), :TKN, '22', :SRC, '11', :ITEM,
                      :TKC, '22', :SRC, '11', :ITEM, 100000 + MOD(:I * 7919, 900000), 'Kinh phí');
            I = I + 1;
          END
        END)",
              {{"N", fb::Value(n)}, {"NAM", year}, {"B", fb::Value(keyBase)}});
    keysTaken(c, keyBase + n);
    if (refreshStatistics) refreshJournalStatistics(c);
}

// Fees and charges as a unit keeps them, for the fee report: four headings of revenue items (group
// 12) of six items each, the first two split in two sections (codes past four characters); the items
// of the first two headings in sub-groups of one group (group 34), the third's in a sub-group of its
// own, the fourth's in none and tied to their heading by the catalog. 5111 and 3332 carry the item
// (5111 as its second detail, 3332 as its first); last year's dues unpaid at 01/01 on 3332 per item;
// then n vouchers of one line through the year over the 40 codes in turn: fees collected in cash
// (twice as often as the rest), the dues owed to the budget, the dues paid over from the bank, the
// share kept for the unit's fund (461221) and refunds paid back in cash.
inline void addFeeLines(fb::Connection& c, int year, long long n, long long keyBase = 60'000'000)
{
    c.execute(R"(EXECUTE BLOCK (N BIGINT = :N, NAM INTEGER = :NAM, B BIGINT = :B) AS
        DECLARE I BIGINT = 0; DECLARE H INTEGER; DECLARE J INTEGER; DECLARE R INTEGER; DECLARE KIND INTEGER;
        DECLARE M INTEGER; DECLARE D DATE; DECLARE ITEM VARCHAR(20); DECLARE TN VARCHAR(20);
        DECLARE TKN VARCHAR(8); DECLARE TKC VARCHAR(8); DECLARE T NUMERIC(18,2);
        BEGIN
          INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET, MA_HIEU1)
            SELECT :NAM, '34', TRIM(S.MA), TRIM(S.TEN), TRIM(S.CT), NULLIF(TRIM(S.CHA), '')
            FROM (SELECT '0110' AS MA, 'Thu phí' AS TEN, 'K' AS CT, '' AS CHA FROM RDB$DATABASE
                  UNION ALL SELECT '0111', 'Phí thẩm định', 'C', '0110' FROM RDB$DATABASE
                  UNION ALL SELECT '0112', 'Phí sử dụng dịch vụ', 'C', '0110' FROM RDB$DATABASE
                  UNION ALL SELECT '0121', 'Lệ phí quản lý nhà nước', 'C', '' FROM RDB$DATABASE) S;
          H = 0;
          WHILE (H < 4) DO BEGIN
            M = 2000 + 50 * H;
            TN = DECODE(H, 0, '0111', 1, '0112', 2, '0121');
            INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET)
              VALUES (:NAM, '12', :M, DECODE(:H, 0, 'Phí thẩm định', 1, 'Phí sử dụng dịch vụ',
                                                2, 'Lệ phí quản lý nhà nước', 'Thu khác'), 'K');
            J = 1;
            WHILE (J <= 6) DO BEGIN
              INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET, NHOM_TN, MA_HIEU1)
                VALUES (:NAM, '12', :M + :J, 'Khoản thu ' || (:M + :J), 'C', :TN, IIF(:H = 3, :M, NULL));
              IF (J <= 2) THEN
                INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET)
                  SELECT :NAM, '12', (:M + :J) || S.T, 'Khoản thu ' || (:M + :J) || ', tiết ' || S.T, 'C'
                  FROM (SELECT '01' AS T FROM RDB$DATABASE UNION ALL SELECT '02' FROM RDB$DATABASE) S;
              J = J + 1;
            END
            H = H + 1;
          END
          UPDATE DMTK SET TDKM = 'C', NH_KM = '12' WHERE NAM = :NAM AND MA_HIEU = '5111';
          UPDATE DMTK SET TDDT = 'C', NH_DT = '12' WHERE NAM = :NAM AND MA_HIEU = '3332';
          WHILE (I < N) DO BEGIN
            H = MOD(I, 40) / 10;
            R = MOD(I, 10);
            J = IIF(R < 6, R + 1, 1 + (R - 6) / 2);
            ITEM = (2000 + 50 * H + J) || IIF(R < 6, '', '0' || (1 + MOD(R - 6, 2)));
            IF (I < 40) THEN
              INSERT INTO CDTK (ID, NAM, THANG, TK, NHOM_SO1, MA_SO1, DU_NO1, DU_CO1)
                VALUES (:B + :N + :I, :NAM, 1, '3332', '12', :ITEM, 0, 2000000 + 100000 * :I);
            D = DATEADD(DAY, MOD(I * 13, 365), CAST(NAM || '-01-01' AS DATE));
            KIND = MOD(I / 40, 6);
            T = 100000 + MOD(I * 7919, 900000);
            TKN = DECODE(KIND, 0, '1111', 1, '1111', 2, '5111', 3, '3332', 4, '5111', '5111');
            TKC = DECODE(KIND, 0, '5111', 1, '5111', 2, '3332', 3, '1121', 4, '461221', '1111');
            INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI)
              VALUES (:B + :I, :NAM, DECODE(:KIND, 0, 'PT', 1, 'PT', 3, 'BN', 5, 'PC', 'CTK'), 'PL' || :I, :D, :D,
                      DECODE(:KIND, 0, 'Thu phí', 1, 'Thu phí', 2, 'Số phải nộp ngân sách', 3, 'Nộp ngân sách',
                             4, 'Để lại chi', 'Hoàn trả'));
            INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, NHOM_CLK, MA_CLK, TK_NO, NHOM_NO1, MA_NO1, NHOM_NO2, MA_NO2,
                                TK_CO, NHOM_CO1, MA_CO1, NHOM_CO2, MA_CO2, TIEN, NOI_DUNG)
              VALUES (:NAM, :B + :I, :B + :I, '01', 'CLK' || (MOD(:I, 4) + 1), :TKN,
                      IIF(:TKN = '3332', '12', NULL), IIF(:TKN = '3332', :ITEM, NULL),
                      IIF(:TKN = '5111', '12', NULL), IIF(:TKN = '5111', :ITEM, NULL), :TKC,
                      DECODE(:TKC, '3332', '12', '5111', '06'), DECODE(:TKC, '3332', :ITEM, '5111', 'HD1'),
                      IIF(:TKC = '5111', '12', NULL), IIF(:TKC = '5111', :ITEM, NULL),
                      IIF(:KIND = 2, :T * 7 / 10, :T), 'Phí, lệ phí');
            I = I + 1;
          END
        END)",
              {{"N", fb::Value(n)}, {"NAM", year}, {"B", fb::Value(keyBase)}});
    keysTaken(c, keyBase + n + 40);
}

// Treasury advances on N00811, for the advance report: every third of the year's drawings on
// N00811 drawn as an advance (TAM_UNG 1), half of those lines settled 20 days after they were drawn
// (TT_TU 'C', NGAY_TT; some across a quarter's end), and a tenth returned on every seventh advance
// (a debit of N00811 on the same voucher, with its codes).
inline void addAdvances(fb::Connection& c, int year, long long keyBase = 70'000'000)
{
    c.execute(R"(EXECUTE BLOCK (NAM INTEGER = :NAM, B BIGINT = :B) AS
        BEGIN
          UPDATE CTKT_H SET TAM_UNG = 1 WHERE NAM = :NAM AND MA_CT = 'D08' AND MOD(STT_REC, 3) = 0;
          UPDATE CTKT_D D SET TT_TU = 'C',
                              NGAY_TT = (SELECT DATEADD(DAY, 20, H.NGAY_HT) FROM CTKT_H H WHERE H.STT_REC = D.STT_REC)
            WHERE D.NAM = :NAM AND D.TK_CO = 'N00811' AND MOD(D.STT_REC, 3) = 0 AND MOD(D.STT_REC0 / 2, 2) = 0;
          INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, NHOM_CLK, MA_CLK, NHOM_NV, MA_NV, TK_NO, NHOM_NO2, MA_NO2,
                              NHOM_NO3, MA_NO3, TIEN, SL, NOI_DUNG)
            SELECT D.NAM, D.STT_REC, :B + D.STT_REC0, D.NHOM_CLK, D.MA_CLK, D.NHOM_NV, D.MA_NV, D.TK_CO, D.NHOM_CO2,
                   D.MA_CO2, D.NHOM_CO3, D.MA_CO3, D.TIEN / 10, 0, 'Nộp trả tạm ứng'
            FROM CTKT_D D
            WHERE D.NAM = :NAM AND D.TK_CO = 'N00811' AND MOD(D.STT_REC, 21) = 0 AND D.STT_REC0 < :B;
        END)",
              {{"NAM", year}, {"B", fb::Value(keyBase)}});
    keysTaken(c, 2 * keyBase);
}

// What the settlement reports read beside the statement year: estimates of the four kinds on N0081
// per chapter-type-item, source and item (posted through the year, kind 0 undated), commitments and
// retained estimates on it, 461211's openings by chapter-type-item and item in DUKP, treasury
// advances, fees and charges by revenue item and the fund lines (a project's and another source's
// spending). refreshStatistics false leaves the index statistics as they were.
inline void addSettlementData(fb::Connection& c, int year, long long lines, bool refreshStatistics = true)
{
    c.execute(R"(EXECUTE BLOCK (NAM INTEGER = :NAM) AS
        DECLARE K INTEGER = 0; DECLARE L INTEGER; DECLARE V INTEGER; DECLARE M INTEGER;
        DECLARE ID BIGINT = 900000; DECLARE ITEM VARCHAR(20); DECLARE D DATE;
        BEGIN
          WHILE (K <= 3) DO BEGIN
            L = 1;
            WHILE (L <= 4) DO BEGIN
              V = 1;
              WHILE (V <= 2) DO BEGIN
                M = 0;
                WHILE (M <= 10) DO BEGIN
                  ITEM = DECODE(M, 0, '6000', 1, '6001', 2, '6049', 3, '6050', 4, '6100', 5, '6101',
                                6, '6105', 7, '6106', 8, '6107', 9, '6112', '6113');
                  D = IIF(K = 0, NULL, DATEADD(DAY, MOD((K * 97 + L * 31 + V * 17 + M * 29), 365),
                                                CAST(:NAM || '-01-01' AS DATE)));
                  ID = ID + 1;
                  INSERT INTO DTKP2_H (NAM, CT_ID, SO_CT, NGAY_QD, NGAY_HT, LOAI_DT, TK, NHOM_CLK, MA_CLK,
                                       NHOM_NV, MA_NV)
                    VALUES (:NAM, :ID, 'DT' || :ID, :D, :D, :K, 'N0081', '01', 'CLK' || :L, '03', :V);
                  INSERT INTO DTKP2_D (NAM, CT_ID, NHOM_MUC, MUC, QUI1, QUI2, QUI3, QUI4, ID)
                    VALUES (:NAM, :ID, '11', :ITEM, 100000000, 90000000, 80000000, 70000000, :ID);
                  IF (K = 1) THEN BEGIN
                    INSERT INTO CKC_H (NAM, CT_ID, SO_CT, NGAY_HT, LOAI_DT, TK, NHOM_CLK, MA_CLK, NHOM_NV, MA_NV)
                      VALUES (:NAM, :ID, 'CK' || :ID, :D, '1', 'N0081', '01', 'CLK' || :L, '03', :V);
                    INSERT INTO CKC_D (NAM, CT_ID, NHOM_MUC, MUC, TIEN, ID)
                      VALUES (:NAM, :ID, '11', :ITEM, 50000000, :ID);
                    INSERT INTO DTGL_H (NAM, CT_ID, SO_CT, NGAY_HT, LOAI_DT, TK, NHOM_CLK, MA_CLK, NHOM_NV, MA_NV)
                      VALUES (:NAM, :ID, 'GL' || :ID, :D, '1', 'N0081', '01', 'CLK' || :L, '03', :V);
                    INSERT INTO DTGL_D (NAM, CT_ID, NHOM_MUC, MUC, TIEN, ID)
                      VALUES (:NAM, :ID, '11', :ITEM, 7000000, :ID);
                    IF (V = 1) THEN
                      INSERT INTO DUKP (ID, NAM, THANG, TK, MA_CLK, NHOM_SO3, MA_SO3, DU_CO1)
                        VALUES (:ID, :NAM, 1, '461211', 'CLK' || :L, '11', :ITEM, 20000000);
                  END
                  M = M + 1;
                END
                V = V + 1;
              END
              L = L + 1;
            END
            K = K + 1;
          END
        END)",
              {{"NAM", year}});
    addAdvances(c, year);
    addFeeLines(c, year, std::max(lines / 40, 480LL));
    addFundLines(c, year, std::max(lines / 50, 100LL), 50'000'000, refreshStatistics);
}

// The statement year's lines against 312 moved to the reward fund 4311, by supplier (its first
// detail, group 13): spent from it on the debit side, appropriated to it on the credit side (every
// other one from 4212), for the reports of the funds (431).
inline void moveToRewardFund(fb::Connection& c, int year)
{
    c.execute(R"(EXECUTE BLOCK (NAM INTEGER = :NAM) AS
        BEGIN
          UPDATE DMTK SET NH_DT = '13' WHERE MA_HIEU = '4311';
          UPDATE CTKT_D SET TK_NO = '4311', NHOM_NO1 = '13', MA_NO1 = 'NCC' || LPAD(MOD(STT_REC0 / 7, 20) + 1, 2, '0')
            WHERE NAM = :NAM AND TK_NO = '312';
          UPDATE CTKT_D SET TK_CO = '4311', NHOM_CO1 = '13', MA_CO1 = 'NCC' || LPAD(MOD(STT_REC0 / 7, 20) + 1, 2, '0'),
                            TK_NO = IIF(MOD(STT_REC0, 2) = 0, '4212', TK_NO)
            WHERE NAM = :NAM AND TK_CO = '312';
        END)",
              {{"NAM", year}});
}

// Lines declared for a report the regime publishes none for, as a unit types them: report `from`'s
// lines copied under `to` (MF021 is shared by the years; only a bench's database is changed).
inline void declareReportLines(fb::Connection& c, const QString& from, const QString& to)
{
    c.execute(R"(EXECUTE BLOCK (F VARCHAR(20) = :F, T VARCHAR(20) = :T) AS
        DECLARE M BIGINT;
        BEGIN
          M = (SELECT COALESCE(MAX(ID0), 0) FROM MF021);
          DELETE FROM MF021 WHERE MA_BC = :T;
          INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, TK_DU, DT, CONGTHUC, STT, MA_HIEU, KIEUIN, CHITIET)
            SELECT :M + ID0, :T, MA_COT, TEN_HIEU, TK, TK_DU, DT, CONGTHUC, STT, MA_HIEU, KIEUIN, CHITIET
            FROM MF021 WHERE MA_BC = :F;
        END)",
              {{"F", from}, {"T", to}});
}

// 661211's debits given four objects of group 27 as their first detail (one line in five without),
// the objects the cross-tab settlement reports (F02-4H) spread their columns over.
inline void giveSpendingObjects(fb::Connection& c, int year)
{
    c.execute(R"(EXECUTE BLOCK (NAM INTEGER = :NAM) AS
        DECLARE I INTEGER = 1;
        BEGIN
          INSERT INTO DMNH (NAM, STT_NH, TEN_NH, TEN_RG)
            SELECT DISTINCT T.NAM, '27', 'Đối tượng', 'Đối tượng' FROM DMTK T
            WHERE NOT EXISTS (SELECT 1 FROM DMNH N WHERE N.NAM = T.NAM AND N.STT_NH = '27');
          WHILE (I <= 4) DO BEGIN
            UPDATE OR INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET)
              VALUES (:NAM, '27', 'DT' || :I, 'Đối tượng ' || :I, 'ĐT ' || :I, 'C') MATCHING (NAM, STT_NH, MA_HIEU);
            I = I + 1;
          END
          UPDATE DMTK SET NH_DT = '27' WHERE MA_HIEU = '661211';
          UPDATE CTKT_D SET NHOM_NO1 = IIF(MOD(STT_REC0 / 3, 5) = 0, NULL, '27'),
                            MA_NO1 = IIF(MOD(STT_REC0 / 3, 5) = 0, NULL, 'DT' || (MOD(STT_REC0 / 7, 4) + 1))
            WHERE NAM = :NAM AND TK_NO = '661211';
        END)",
              {{"NAM", year}});
}
