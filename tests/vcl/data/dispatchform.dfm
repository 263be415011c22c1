object frmDispatch: TfrmDispatch
  Caption = 'Despacho'
  ClientHeight = 120
  ClientWidth = 300
  Visible = True
  object btnAborta: TSpeedButton
    Left = 8
    Top = 8
    Width = 80
    Height = 22
    Caption = 'Aborta'
    OnClick = btnAbortaClick
  end
  object btnFalha: TSpeedButton
    Left = 100
    Top = 8
    Width = 80
    Height = 22
    Caption = 'Falha'
    OnClick = btnFalhaClick
  end
  object btnMensagem: TSpeedButton
    Left = 192
    Top = 8
    Width = 80
    Height = 22
    Caption = 'Mensagem'
    OnClick = btnMensagemClick
  end
end
