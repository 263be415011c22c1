object frmTstBase: TfrmTstBase
  Caption = 'Base'
  ClientHeight = 120
  ClientWidth = 200
  Visible = True
  object lblTitulo: TLabel
    Left = 8
    Top = 8
    Width = 100
    Height = 13
    Caption = 'Base'
  end
  object btnAcao: TSpeedButton
    Left = 8
    Top = 30
    Width = 80
    Height = 22
    Caption = 'A'#231#227'o'
    OnClick = btnAcaoClick
  end
end
