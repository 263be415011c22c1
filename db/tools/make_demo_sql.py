#!/usr/bin/env python3
"""Writes db/demo.sql, the demo rows every supported server is loaded with.

Run once after changing the data below and commit the result:
    python3 db/tools/make_demo_sql.py > db/demo.sql
The output depends on nothing but this file (its own random generator and a fixed seed), so
running it again gives the same bytes.
"""

import sys

SEED = 20260105
ENTRIES_PER_COMPANY = 300
FIRST_DAY = (2026, 1, 1)
LAST_DAY = (2026, 6, 30)

COMPANIES = [
    ("01", "Comércio Exemplo Ltda"),
    ("02", "Indústria Modelo S.A."),
    ("03", "Serviços Alfa Ltda"),
    ("04", "Agropecuária São João Ltda"),
]

# (code, name, needs cost centre). The level and the kind follow from the code.
ACCOUNTS = [
    ("1", "ATIVO", False),
    ("1.1", "ATIVO CIRCULANTE", False),
    ("1.1.01", "DISPONÍVEL", False),
    ("1.1.01.001", "CAIXA", False),
    ("1.1.01.001.0001", "Caixa Geral", False),
    ("1.1.01.002", "BANCOS CONTA MOVIMENTO", False),
    ("1.1.01.002.0001", "Banco do Brasil S.A.", False),
    ("1.1.01.002.0002", "Caixa Econômica Federal", False),
    ("1.1.01.002.0003", "Banco Itaú S.A.", False),
    ("1.1.01.003", "APLICAÇÕES FINANCEIRAS", False),
    ("1.1.01.003.0001", "CDB Pós-fixado", False),
    ("1.1.02", "CRÉDITOS", False),
    ("1.1.02.001", "CLIENTES", False),
    ("1.1.02.001.0001", "Clientes Nacionais", False),
    ("1.1.02.002", "TRIBUTOS A RECUPERAR", False),
    ("1.1.02.002.0001", "ICMS a Recuperar", False),
    ("1.1.02.002.0002", "PIS e COFINS a Recuperar", False),
    ("1.1.03", "ESTOQUES", False),
    ("1.1.03.001", "MERCADORIAS E MATERIAIS", False),
    ("1.1.03.001.0001", "Mercadorias para Revenda", False),
    ("1.1.03.001.0002", "Matérias-Primas", False),
    ("1.2", "ATIVO NÃO CIRCULANTE", False),
    ("1.2.01", "IMOBILIZADO", False),
    ("1.2.01.001", "BENS EM OPERAÇÃO", False),
    ("1.2.01.001.0001", "Máquinas e Equipamentos", False),
    ("1.2.01.001.0002", "Veículos", False),
    ("2", "PASSIVO", False),
    ("2.1", "PASSIVO CIRCULANTE", False),
    ("2.1.01", "FORNECEDORES", False),
    ("2.1.01.001", "FORNECEDORES NACIONAIS", False),
    ("2.1.01.001.0001", "Fornecedores de Mercadorias", False),
    ("2.1.01.001.0002", "Fornecedores de Serviços", False),
    ("2.1.02", "OBRIGAÇÕES TRABALHISTAS", False),
    ("2.1.02.001", "SALÁRIOS E ENCARGOS", False),
    ("2.1.02.001.0001", "Salários a Pagar", False),
    ("2.1.02.001.0002", "INSS a Recolher", False),
    ("2.1.02.001.0003", "FGTS a Recolher", False),
    ("2.1.03", "OBRIGAÇÕES TRIBUTÁRIAS", False),
    ("2.1.03.001", "IMPOSTOS A RECOLHER", False),
    ("2.1.03.001.0001", "ICMS a Recolher", False),
    ("2.2", "PATRIMÔNIO LÍQUIDO", False),
    ("2.2.01", "CAPITAL SOCIAL", False),
    ("2.2.01.001", "CAPITAL SUBSCRITO", False),
    ("2.2.01.001.0001", "Capital Social Integralizado", False),
    ("3", "RECEITAS", False),
    ("3.1", "RECEITAS OPERACIONAIS", False),
    ("3.1.01", "RECEITA BRUTA", False),
    ("3.1.01.001", "VENDAS E SERVIÇOS", False),
    ("3.1.01.001.0001", "Venda de Mercadorias", True),
    ("3.1.01.001.0002", "Prestação de Serviços", True),
    ("3.1.02", "DEDUÇÕES DA RECEITA", False),
    ("3.1.02.001", "IMPOSTOS SOBRE VENDAS", False),
    ("3.1.02.001.0001", "ICMS sobre Vendas", False),
    ("3.2", "RECEITAS FINANCEIRAS", False),
    ("3.2.01", "RENDIMENTOS", False),
    ("3.2.01.001", "JUROS ATIVOS", False),
    ("3.2.01.001.0001", "Rendimentos de Aplicações", False),
    ("4", "DESPESAS", False),
    ("4.1", "DESPESAS OPERACIONAIS", False),
    ("4.1.01", "DESPESAS ADMINISTRATIVAS", False),
    ("4.1.01.001", "PESSOAL", False),
    ("4.1.01.001.0001", "Salários", True),
    ("4.1.01.001.0002", "Férias", True),
    ("4.1.01.001.0003", "13º Salário", True),
    ("4.1.01.001.0004", "INSS Patronal", True),
    ("4.1.01.001.0005", "FGTS", True),
    ("4.1.01.002", "OCUPAÇÃO", False),
    ("4.1.01.002.0001", "Aluguéis", True),
    ("4.1.01.002.0002", "Energia Elétrica", True),
    ("4.1.01.002.0003", "Água e Esgoto", True),
    ("4.1.01.002.0004", "Telefone e Internet", True),
    ("4.1.01.003", "SERVIÇOS DE TERCEIROS", False),
    ("4.1.01.003.0001", "Honorários Contábeis", True),
    ("4.1.01.003.0002", "Manutenção e Reparos", True),
    ("4.1.01.004", "MATERIAIS DE CONSUMO", False),
    ("4.1.01.004.0001", "Material de Escritório", True),
    ("4.1.02", "DESPESAS COMERCIAIS", False),
    ("4.1.02.001", "DESPESAS COM VENDAS", False),
    ("4.1.02.001.0001", "Comissões sobre Vendas", True),
    ("4.1.02.001.0002", "Propaganda e Publicidade", True),
    ("4.1.02.001.0003", "Fretes e Carretos", True),
    ("4.1.03", "DESPESAS TRIBUTÁRIAS", False),
    ("4.1.03.001", "IMPOSTOS E TAXAS", False),
    ("4.1.03.001.0001", "IPTU", False),
    ("4.1.03.001.0002", "Taxas e Emolumentos", False),
    ("4.2", "DESPESAS FINANCEIRAS", False),
    ("4.2.01", "ENCARGOS FINANCEIROS", False),
    ("4.2.01.001", "JUROS E TARIFAS", False),
    ("4.2.01.001.0001", "Juros Passivos", False),
    ("4.2.01.001.0002", "Tarifas Bancárias", False),
]

HISTORIES = [
    ("0001", "Pagamento de fornecedores"),
    ("0002", "Recebimento de clientes"),
    ("0003", "Depósito bancário"),
    ("0004", "Transferência entre contas"),
    ("0005", "Venda de mercadorias"),
    ("0006", "Prestação de serviços"),
    ("0007", "Folha de pagamento"),
    ("0008", "Recolhimento de impostos"),
    ("0009", "Pagamento de aluguel"),
    ("0010", "Tarifas e juros bancários"),
    ("0011", "Provisão de férias e 13º salário"),
    ("0012", "Compra de mercadorias"),
    ("0013", "Rendimento de aplicação financeira"),
    ("0014", "Pagamento de contas de consumo"),
    ("0015", "Ajuste de saldo"),
]

COST_CENTRES = [
    ("100", "Administração"),
    ("200", "Comercial"),
    ("300", "Produção"),
    ("400", "Logística"),
    ("500", "Financeiro"),
    ("600", "Tecnologia da Informação"),
]

# Where the entries go: (account prefix, weight, debit share, value range in reais, histories).
# Expense accounts dominate, as in a real ledger, so a good part needs cost centres.
ENTRY_PROFILES = [
    ("1.1.01", 10, 0.5, (50, 20000), ["0002", "0003", "0004"]),
    ("1.1.02", 6, 0.6, (200, 15000), ["0002", "0005", "0015"]),
    ("1.1.03", 4, 0.7, (500, 30000), ["0012", "0015"]),
    ("1.2.01", 1, 0.9, (2000, 80000), ["0001"]),
    ("2.1.01", 7, 0.5, (300, 25000), ["0001", "0012"]),
    ("2.1.02", 4, 0.4, (1000, 40000), ["0007", "0008"]),
    ("2.1.03", 3, 0.4, (100, 9000), ["0008"]),
    ("2.2.01", 1, 0.0, (10000, 100000), ["0015"]),
    ("3.1.01", 10, 0.05, (500, 30000), ["0005", "0006"]),
    ("3.1.02", 2, 0.9, (50, 3000), ["0008"]),
    ("3.2.01", 1, 0.1, (10, 900), ["0013"]),
    ("4.1.01.001", 14, 0.95, (800, 30000), ["0007", "0011"]),
    ("4.1.01.002", 8, 0.95, (150, 9000), ["0009", "0014"]),
    ("4.1.01.003", 5, 0.95, (300, 6000), ["0001"]),
    ("4.1.01.004", 4, 0.95, (20, 1500), ["0001"]),
    ("4.1.02", 6, 0.95, (100, 12000), ["0001"]),
    ("4.1.03", 2, 1.0, (50, 4000), ["0008"]),
    ("4.2.01", 2, 1.0, (5, 800), ["0010"]),
]

SUPPLIERS = ["Papelaria Central", "Distribuidora Paraná", "Transportes Araújo",
             "Energia São Paulo", "Telecom Brasil", "Imobiliária Conceição",
             "Gráfica Ipê", "Limpeza Total", "Auto Peças Jacó"]

UNALLOCATED_SHARE = 0.15


class Random:
    """xorshift64*: fixed output on every Python version and platform."""

    def __init__(self, seed):
        self.state = seed or 1

    def next(self):
        x = self.state
        x ^= (x >> 12)
        x ^= (x << 25) & 0xFFFFFFFFFFFFFFFF
        x ^= (x >> 27)
        self.state = x
        return (x * 0x2545F4914F6CDD1D) & 0xFFFFFFFFFFFFFFFF

    def below(self, n):
        return (self.next() >> 11) % n

    def unit(self):
        return (self.next() >> 11) / float(1 << 53)

    def pick(self, items):
        return items[self.below(len(items))]


def quote(text):
    return "'" + text.replace("'", "''") + "'"


def level(code):
    return len(code.split("."))


def days_between(first, last):
    import datetime
    day = datetime.date(*first)
    end = datetime.date(*last)
    days = []
    while day <= end:
        days.append(day.isoformat())
        day += datetime.timedelta(days=1)
    return days


def check_accounts():
    widths = [1, 1, 2, 3, 4]
    codes = {code for code, _, _ in ACCOUNTS}
    for code, name, _ in ACCOUNTS:
        parts = code.split(".")
        assert [len(p) for p in parts] == widths[:len(parts)], code
        assert len(name) <= 40, name
        if len(parts) > 1:
            assert ".".join(parts[:-1]) in codes, code


def main(out):
    check_accounts()
    rnd = Random(SEED)
    days = days_between(FIRST_DAY, LAST_DAY)
    analytic = [a for a in ACCOUNTS if level(a[0]) == 5]
    needs_cc = {code for code, _, cc in ACCOUNTS if cc}

    out.write("-- Demo rows for the CTB443 screen and report. Generated by db/tools/make_demo_sql.py;\n")
    out.write("-- edit that script, not this file.\n\n")
    for code, name in COMPANIES:
        out.write(f"INSERT INTO EMPRESA VALUES ({quote(code)}, {quote(name)});\n")
    out.write("\n")
    for code, name, cc in ACCOUNTS:
        kind = "A" if level(code) == 5 else "S"
        flag = "S" if cc else "N"
        out.write(f"INSERT INTO CONTCTBL VALUES ({quote(code)}, {quote(name)}, "
                  f"'{level(code)}', '{kind}', '{flag}');\n")
    out.write("\n")
    for code, text in HISTORIES:
        out.write(f"INSERT INTO HISTPADR VALUES ({quote(code)}, {quote(text)});\n")
    out.write("\n")
    for code, name in COST_CENTRES:
        out.write(f"INSERT INTO CCUSTO VALUES ({quote(code)}, {quote(name)});\n")

    total_weight = sum(p[1] for p in ENTRY_PROFILES)
    for company, _ in COMPANIES:
        out.write(f"\n-- Entries of company {company}\n")
        allocations = []
        day_index = 0
        for number in range(1, ENTRIES_PER_COMPANY + 1):
            # Numbers follow the dates, a few entries a day, as a ledger is kept.
            target = (number - 1) * len(days) // ENTRIES_PER_COMPANY
            day_index = max(day_index, min(len(days) - 1, target + rnd.below(2)))
            roll = rnd.below(total_weight)
            for prefix, weight, debit_share, (low, high), histories in ENTRY_PROFILES:
                if roll < weight:
                    break
                roll -= weight
            accounts = [a for a in analytic if a[0].startswith(prefix + ".")]
            account = rnd.pick(accounts)[0]
            side = "D" if rnd.unit() < debit_share else "C"
            cents = low * 100 + rnd.below((high - low) * 100)
            history = rnd.pick(histories)
            complement = complement_text(rnd, history, days[day_index], number)
            out.write(f"INSERT INTO LANCCTBL VALUES ({quote(company)}, {number}, "
                      f"{quote(days[day_index])}, {quote(account)}, '{side}', "
                      f"{cents // 100}.{cents % 100:02d}, {quote(history)}, {complement});\n")
            if account in needs_cc and rnd.unit() >= UNALLOCATED_SHARE:
                allocations.extend(allocate(rnd, company, number, cents))
        for company_code, number, centre, cents in allocations:
            out.write(f"INSERT INTO LANCCCUSTO VALUES ({quote(company_code)}, {number}, "
                      f"{quote(centre)}, {cents // 100}.{cents % 100:02d});\n")


def complement_text(rnd, history, day, number):
    month = day[5:7] + "/" + day[0:4]
    roll = rnd.below(10)
    if roll < 2:
        return "NULL"
    if history in ("0001", "0012"):
        return quote(f"NF {100000 + rnd.below(900000)} - {rnd.pick(SUPPLIERS)}")
    if history in ("0007", "0011"):
        return quote(f"Competência {month}")
    if history == "0002":
        return quote(f"Duplicata {number:05d}/{1 + rnd.below(3)}")
    return quote(f"Ref. {month}")


def allocate(rnd, company, number, cents):
    count = 1 + (rnd.below(10) >= 6) + (rnd.below(10) >= 8)
    centres = []
    while len(centres) < count:
        centre = rnd.pick(COST_CENTRES)[0]
        if centre not in centres:
            centres.append(centre)
    centres.sort()
    rows = []
    left = cents
    for i, centre in enumerate(centres):
        share = left if i == count - 1 else max(1, left * (30 + rnd.below(40)) // 100)
        share = min(share, left - (count - 1 - i))
        rows.append((company, number, centre, share))
        left -= share
    return rows


if __name__ == "__main__":
    main(sys.stdout)
