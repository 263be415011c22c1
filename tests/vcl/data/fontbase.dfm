object frmFontBase: TfrmFontBase
  Caption = 'Fontes'
  ClientHeight = 120
  ClientWidth = 220
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Visible = True
  object grbCaixa: TGroupBox
    Left = 0
    Top = 0
    Width = 220
    Height = 120
    Caption = 'Caixa'
    object lblHerdada: TLabel
      Left = 8
      Top = 16
      Width = 100
      Height = 13
      Caption = 'Herdada'
    end
    object lblPropria: TLabel
      Left = 8
      Top = 32
      Width = 100
      Height = 16
      Caption = 'Pr'#243'pria'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clGray
      Font.Height = -13
      Font.Name = 'MS Sans Serif'
      Font.Style = [fsItalic]
      ParentFont = False
    end
    object lblMudada: TLabel
      Left = 8
      Top = 50
      Width = 100
      Height = 13
      Caption = 'Mudada'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'MS Sans Serif'
      Font.Style = []
      ParentFont = False
    end
  end
end
