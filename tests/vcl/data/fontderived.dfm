inherited frmFontDerived: TfrmFontDerived
  inherited grbCaixa: TGroupBox
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clRed
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsBold]
    ParentFont = False
    inherited lblMudada: TLabel
      Font.Style = [fsUnderline]
    end
    object lblNova: TLabel
      Left = 8
      Top = 66
      Width = 100
      Height = 13
      Caption = 'Nova'
    end
    object edtNovo: TEdit
      Left = 8
      Top = 84
      Width = 100
      Height = 21
      TabOrder = 0
    end
  end
end
