#pragma once
// The generated year the book benchmarks run on: N voucher lines in year `year` of an open copy of the
// standard database (the year itself made with PNAMMOI first), and the statistics of the indices the
// books read through brought up to date. A second year in the same database takes its keys above
// keyBase, clear of the first one's.
#include "platform/fb/Connection.h"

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
    for (const char* ix : {"FK_CTKT_D_TK_NO", "FK_CTKT_D_TK_CO", "FK_CTKT_D_H", "IX_CTKT_H_NAM_NGAY_HT"})
        c.execute(QStringLiteral("SET STATISTICS INDEX ") + QLatin1String(ix));
}
