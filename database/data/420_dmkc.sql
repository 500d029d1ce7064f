-- Month-end closing of production and business results: the revenue (531, a credit balance) and the
-- costs (631, a debit balance) of the month go to the result of that activity (4212). How the result
-- is shared among the funds is the unit's own decision, so no fund template is shipped.
INSERT INTO DMKC (NAM, MA_HIEU, TEN_HIEU, STT, TK_CHINH, TK_DKC, TC_KC, TY_LE)
  VALUES (0, 'KC531', 'Kết chuyển thu hoạt động sản xuất, kinh doanh', '1', '531', '4212', 'C', 100);
INSERT INTO DMKC (NAM, MA_HIEU, TEN_HIEU, STT, TK_CHINH, TK_DKC, TC_KC, TY_LE)
  VALUES (0, 'KC631', 'Kết chuyển chi hoạt động sản xuất, kinh doanh', '2', '631', '4212', 'N', 100);
